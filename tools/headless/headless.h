// The headless page renderer: one page of a magazine composed exactly as
// the viewer composes it, over the memory display, without a window. For
// tests, benchmarks and the authors' tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "base/magazine.h"
#include "resources/archive_pack.h"

struct HeadlessRequest {
  std::vector<uint8_t> magazine;  // the bytes of a tavrik.rs, or
  // the files of a folder laid out like the archive (a name relative to it
  // with '/', and the bytes), read through the archive's own reading of a
  // folder as author mode reads one; when set, magazine is not used.
  std::shared_ptr<const std::vector<ResPackEntry>> tree;
  std::string document = kMenuDocument;  // the document to show
  int32_t topRow = 0;                    // its scroll position
  uint32_t mouseX = 600, mouseY = 10;    // the pointer (default: on nothing)
  uint32_t buttons = 0;                  // MK_* bits of the pointer
  bool display565 = false;               // a display that refuses 15 bits and is 5-6-5
  // The reader's trace and error lines ("\n DEBUG: ...") are not written to
  // standard output while the page is rendered; the tools set it, since
  // their output is the picture, not the reader's steps.
  bool quiet = false;
  // The fixed files the viewer loads before any page (the panel, its
  // strip, the bitmap font, the hit map, the button images) that the
  // magazine lacks stand in instead of ending the render: a black panel, no
  // strip, a hit map without buttons, no lit buttons, and for the bitmap font the default face
  // rasterised into its cells. What the tools draw of a magazine that is only pages; the result
  // names what was missing.
  bool standInForMissing = false;
};

// The fixed files of kStartFiles the magazine of request lacks, in that
// order (the cover and the closing picture too, which no render shows).
std::vector<std::string> Headless_MissingStartFiles(const HeadlessRequest& request);

// What a render leaves out without the missing fixed files: "the panel
// around the text area, its scroll indicator, ..."; empty when it shows
// all it would (only the cover or the closing picture are missing).
std::string Headless_LeftOutWithout(const std::vector<std::string>& missing);

struct HeadlessPage {
  bool ok = false;
  // What went wrong when !ok: the reader's fatal message ("KQ_FILESYSTEM:
  // FILE NOT FOUND / FORMAT ERROR !", ...), or a note that no frame was
  // shown (topRow past the last row).
  std::string error;
  // The file being read when the reader ended, when it was not the
  // document itself: a fixed file of the panel or a picture of the page.
  std::string errorFile;
  // The fixed files that stood in empty (standInForMissing).
  std::vector<std::string> missing;
  std::vector<uint16_t> pixels;  // 640 x 480 as flipped: RGB555, or RGB565 with display565
  bool rgb565 = false;
  // What the page's link actions asked for, if the pointer clicked one.
  std::string pendingDocument;
  std::vector<std::string> openedAddresses;
};

// Loads the panel artwork, the bitmap font, the hit map and the button
// images by their fixed names as the viewer does, makes the page canvas,
// parses the document, sets topRow and the pointer and composes one frame.
// Everything loaded is released again, also after a fatal error.
HeadlessPage Headless_RenderPage(const HeadlessRequest& request);

// Writes a rendered page as an 8-bit RGB PNG; false with *error when the
// file cannot be written.
bool Headless_WritePng(const HeadlessPage& page, const std::string& path, std::string* error);

// Writes width x height pixels (RGB555, or RGB565 with rgb565) as an 8-bit
// RGB PNG, each 5- or 6-bit channel widened by repeating its top bits.
// fast trades a little size for time: libpng's fast filter and a low
// zlib level (the web edition, which writes a picture of every page).
bool Headless_WritePixelsPng(const std::vector<uint16_t>& pixels, int32_t width, int32_t height,
                             bool rgb565, const std::string& path, std::string* error,
                             bool fast = false);

// --- The whole document as one tall picture ----------------------------------

// The screen rows of the text area: every frame shows the document there.
constexpr int32_t kHeadlessTextTop = kTextTop;
constexpr int32_t kHeadlessTextHeight = kTextHeight;

// A band of the tall picture: rows [pictureY, pictureY + rows) are screen
// rows [screenY, screenY + rows) of the frame composed at topRow, whose
// first visible row starts at document y firstY. A band with topRow -1 is
// part of a row taller than the text area that no frame shows there; it is
// black.
struct HeadlessStrip {
  int32_t topRow;
  int32_t firstY;
  int32_t pictureY;
  int32_t rows;
  int32_t screenY;
};

// Where a click in the tall picture acts, as in the reader: the pixels
// [left, right) x [top, bottom) of the picture (the reader's strict tests
// already applied: a link run's left edge and top row are outside).
struct HeadlessArea {
  int32_t left, top, right, bottom;
  std::string target;  // the link's target, as the document wrote it
  std::string text;    // the link's text (all runs of its link area), or empty for a picture
  bool picture = false;
};

// A piece of the drawn text: a run, or runs of one link next to each other.
struct HeadlessTextPiece {
  std::string text;    // code page bytes
  std::string target;  // the link's target as written, or empty
};
struct HeadlessTextLine {
  std::vector<HeadlessTextPiece> pieces;
};

// A panel button's place: the bounding box of its hit-map code on the screen.
struct HeadlessButton {
  int32_t code;
  int32_t left, top, right, bottom;
};

// The tall picture's most rows: past them it is cut (about 110 screens).
constexpr int32_t kHeadlessMaxRows = 32768;

struct HeadlessFullPage {
  bool ok = false;
  bool cut = false;   // the document went on below kHeadlessMaxRows rows
  std::string error;  // as HeadlessPage's
  std::string errorFile;
  std::vector<std::string> missing;
  // 640 x height RGB555: the text area of every frame, stitched at the
  // document position it shows (document y = pictureY + originY).
  int32_t height = 0;
  int32_t originY = 0;
  std::vector<uint16_t> pixels;
  bool rgb565 = false;  // as HeadlessPage's
  std::vector<HeadlessStrip> strips;
  // Text links first, in document order, then the picture links in list
  // order: the order in which the reader tries them. Links with an empty
  // target are left out (their click does nothing).
  std::vector<HeadlessArea> areas;
  // What the screen shows around the text area in the first frame: rows 0
  // to 59 (the panel's top bar, with the scroll indicator at the start of
  // the document), and the panel itself from row 352 down (the border under
  // the text area and the button strip), 640 wide.
  std::vector<uint16_t> topBar;
  std::vector<uint16_t> bottomBar;
  std::vector<HeadlessButton> buttons;  // codes 1 to 7 the hit map has
  // The document's bytes without their tags, as the plain-text export
  // writes them (code page bytes, carriage returns kept).
  std::string text;
  // The text as the reader draws it, line by line: each line the runs up
  // to a line feed, in document order (code page bytes), each run with
  // its link's target (empty outside a link).
  std::vector<HeadlessTextLine> lines;
  // Where each row of the picture starts (picture y, top to bottom): the
  // places a line step of the reader's scrolling stops at.
  std::vector<int32_t> rowStarts;
};

// Composes request.document at as many scroll positions as it takes (the
// pointer and buttons of the request, topRow ignored) and stitches the text
// area of each frame into one picture of every row, at least one text area
// high: no second layout, every band is pixels of a frame the reader shows.
HeadlessFullPage Headless_RenderFullPage(const HeadlessRequest& request);
