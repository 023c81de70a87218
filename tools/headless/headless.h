// The headless page renderer: one page of a magazine composed exactly as
// the viewer composes it, over the memory display, without a window. For
// tests, benchmarks and the authors' tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HeadlessRequest {
  std::vector<uint8_t> magazine;           // the bytes of a tavrik.rs
  std::string document = "ARTS/menu.TK2";  // the document to show
  int32_t topRow = 0;                      // its scroll position
  uint32_t mouseX = 600, mouseY = 10;      // the pointer (default: on nothing)
  uint32_t buttons = 0;                    // MK_* bits of the pointer
  bool display565 = false;                 // a display that refuses 15 bits and is 5-6-5
};

struct HeadlessPage {
  bool ok = false;
  // What went wrong when !ok: the reader's fatal message ("KQ_FILESYSTEM:
  // FILE NOT FOUND / FORMAT ERROR !", ...), or a note that no frame was
  // shown (topRow past the last row).
  std::string error;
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
