// The HTML of the web edition's pages and of its index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One clickable place of a picture: [left, right) x [top, bottom) in its
// pixels at 640 wide (the page's script scales them with the picture).
// href is written as it stands (already an address); scroll (a number of
// pixels) or back make it one of the panel's buttons, run by the script; a
// module makes it a tune the page plays itself (href its download where
// the browser plays nothing), silent the link that stops the music.
struct WebArea {
  int32_t left, top, right, bottom;
  std::string href;
  std::string alt;  // UTF-8
  int32_t scroll = 0;
  bool back = false;
  std::string module;  // the module's address in the site
  bool silent = false;
};

// A piece of a line of the text layer: text, a link to href, a tune or the
// silence, as the area of the same link on the picture.
struct WebTextPiece {
  std::string text;  // UTF-8
  std::string href;  // empty: not a link
  std::string module;
  bool silent = false;
};
using WebTextLine = std::vector<WebTextPiece>;

struct WebPageHtml {
  std::string title;     // UTF-8
  std::string document;  // the document's name in the archive (ASCII as stored)
  std::string picture;   // the page's tall picture, relative to the site
  int32_t height = 0;    // its height; 640 wide
  // The panel's bars around the page, when the magazine has its panel.
  bool panel = true;
  std::string topBar;     // 640 x 60
  std::string bottomBar;  // 640 x bottomHeight
  int32_t bottomHeight = 0;
  std::vector<WebArea> areas;    // on the page's picture, in the reader's order
  std::vector<WebArea> buttons;  // on the bottom bar
  std::vector<int32_t> rows;     // where each row of the picture starts: the line steps
  // The three built-in tunes F1 to F3 play, by their addresses in the site
  // (empty for one the site does not have).
  std::string tunes[3];
  std::string text;  // UTF-8, the page's text without its tags, for its description
  // The text layer, line by line, and whether its first line is the page's
  // title (then marked as the heading).
  std::vector<WebTextLine> lines;
  bool titleLine = false;
};

std::string Web_PageHtml(const WebPageHtml& page);

struct WebIndexEntry {
  std::string file;
  std::string title;     // UTF-8
  std::string document;  // its name in the archive
};

// The index: a search box with its results, and every page in the order
// the links of the contents reach them (the first is the contents).
std::string Web_IndexHtml(const std::vector<WebIndexEntry>& pages);

// The note and the attributes of the music, shared by the pages and the
// index: a note the script shows where the browser plays no music in the
// page, saying how to serve the folder.
std::string Web_MusicNoteHtml();
