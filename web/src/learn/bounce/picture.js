// @ts-check
// The game's character picture, drawn from src/pictures/bounce-monster.svg at
// build time (plugins/pictures.js) and carried in the page script as Base64
// pieces: the sandboxed game frame cannot fetch a file of the page.
import { PIECES } from 'virtual:picture-pieces/bounce-monster';

export const BOUNCE_MONSTER_URL = `data:image/png;base64,${PIECES.join('')}`;
