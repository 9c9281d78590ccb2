// Page script of the workspace page (index.html).
// The workspace modules live in src/workspace/; import them from here.
import './site/site.js';
