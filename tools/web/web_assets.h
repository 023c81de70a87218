// The web edition's own style sheet and search script, written beside the
// pages; nothing is fetched from anywhere else.
#pragma once

// tavrik.css: the panel's dark frame around the page, the text layer, the
// search box and its results.
extern const char kWebStyleSheet[];

// search.js: finds every page whose text holds all the words typed into a
// search box (the index "search-index.js" sets TAVRIK_PAGES), lists them
// with the words marked in a line of context, reads "?q=" on the index page,
// and runs the panel's scroll and back buttons.
extern const char kWebSearchScript[];
