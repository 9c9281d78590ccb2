// Modules that the build makes (plugins/) rather than files of src/: their shapes, for
// the type check only.
declare module 'virtual:picture-pieces/*' {
  /** The picture's PNG as Base64 text, cut into pieces (plugins/pictures.js). */
  export const PIECES: string[];
}
