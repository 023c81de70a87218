// How the reader's finding aids look: the search box (the line typed, the
// hits or the bookmarks under it), the page of keys, and the line that
// offers to continue reading. Drawn in the magazine's own look (its deep
// blue and gold, the bitmap font for the labels, the text service's faces
// for the magazine's own text) over a frame as it is presented, never into
// the page canvas: a page's frames stay as composed, and only the picture
// on the screen carries them. Viewer thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of the search box's list: a hit or a bookmark.
struct FinderItem {
  std::string title;  // the document's title (the magazine's bytes)
  std::string where;  // "line 12", "row 3" (ASCII)
  std::string text;   // the words to show (the magazine's bytes)
  int32_t markStart;  // the hit's bytes in text; markLength 0 for none
  int32_t markLength;
  bool operator==(const FinderItem&) const = default;
};

struct FinderView {
  std::string line;               // the line typed, in the magazine's bytes
  std::string status;             // under the line (ASCII): what the list is
  std::vector<FinderItem> items;  // the ones in view
  int32_t selected = -1;          // in items; -1 for none
  bool operator==(const FinderView&) const = default;
};

// The search box's frame on the screen, and its list.
constexpr int32_t kFinderBoxLeft = 24;
constexpr int32_t kFinderBoxTop = 44;
constexpr int32_t kFinderBoxRight = 616;
constexpr int32_t kFinderBoxBottom = 460;
constexpr int32_t kFinderListTop = kFinderBoxTop + 80;
constexpr int32_t kFinderItemHeight = 36;
constexpr int32_t kFinderItemsInView = (kFinderBoxBottom - 8 - kFinderListTop) / kFinderItemHeight;
// The most bytes of a hit's words the box shows on a line.
constexpr int32_t kFinderTextBytes = 70;

// The line over the panel's bottom hint line that offers to continue.
constexpr int32_t kResumeLineTop = 462;

// The item of the list at (x, y), or -1.
int32_t FinderDraw_ItemAt(int32_t x, int32_t y);
// Whether (x, y) lies inside the search box.
bool FinderDraw_InBox(int32_t x, int32_t y);

// Draws the search box over surface: 640 x 480 words at 1280 bytes a row,
// RGB565 when is565, else RGB555.
void FinderDraw_Search(void* surface, bool is565, const FinderView& view);

// One line of the page of keys: the key or the mouse action, what it does.
struct FinderHelpLine {
  const char* keys;
  const char* action;
};
// The page holds this many lines, each key in at most kFinderHelpKeysMax
// cells of the bitmap font and what it does in kFinderHelpActionMax
// characters of the text face.
constexpr int32_t kFinderHelpLinesMax = 24;
constexpr int32_t kFinderHelpKeysMax = 24;
constexpr int32_t kFinderHelpActionMax = 47;
// Every key and mouse action of the reader, in the order the page lists them.
const std::vector<FinderHelpLine>& FinderDraw_HelpLines();
// Draws the page of keys over surface.
void FinderDraw_Help(void* surface, bool is565);

// Draws "Continue reading: <title>" over the panel's bottom hint line.
void FinderDraw_ResumeLine(void* surface, bool is565, const std::string& title);

// Each is drawn into a picture of its own once and copied onto every frame
// while it stays as it was. Releases the faces and that picture.
void FinderDraw_Release();
