// Page script of the lesson page (learn.html).
// The lesson modules live in src/learn/; import them from here.
import './site/site.js';
