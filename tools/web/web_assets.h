// The web edition's own style sheet and search script, written beside the
// pages; nothing is fetched from anywhere else.
#pragma once

// tavrik.css: the panel's dark frame around the page, the text layer, the
// search box and its results.
extern const char kWebStyleSheet[];

// search.js: finds every page whose text holds all the words typed into a
// search box (the index "search-index.js" sets TAVRIK_PAGES), lists them
// with the words marked in a line of context, and reads "?q=" on the index
// page.
extern const char kWebSearchScript[];

// tavrik.js: the page at the most whole multiples of 640 pixels the window
// holds, its links scaled with it; the reader's keys and the panel's
// buttons; the music played in the page through the module player under
// music/ (a note on how to serve the folder where the browser refuses it);
// and, where the site is served, page changes made in the page, so that the
// player and its tune go on.
extern const char kWebReaderScript[];

// The licence of the libopenmpt in the module player, as music/LICENSE.libopenmpt.
extern const char kWebOpenMptLicence[];
