// The HTML of the web edition's pages and of its index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One clickable place of a picture: [left, right) x [top, bottom) in its
// pixels. href is written as it stands (already an address); scroll (a
// number of pixels) or back make it one of the panel's buttons, run by the
// script.
struct WebArea {
  int32_t left, top, right, bottom;
  std::string href;
  std::string alt;  // UTF-8
  int32_t scroll = 0;
  bool back = false;
};

struct WebPageHtml {
  std::string title;      // UTF-8
  std::string document;   // the document's name in the archive (ASCII as stored)
  std::string picture;    // the page's tall picture, relative to the site
  int32_t height = 0;     // its height; 640 wide
  std::string topBar;     // 640 x 60
  std::string bottomBar;  // 640 x bottomHeight
  int32_t bottomHeight = 0;
  std::vector<WebArea> areas;    // on the page's picture, in the reader's order
  std::vector<WebArea> buttons;  // on the bottom bar
  std::string text;              // UTF-8, the page's text without its tags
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
