// What composing a page needs around it in a test: the document world, the
// memory display opened as the reader opens it, and the synthetic panel
// (panel_art.h) loaded into the panel resources, all released at the end.
#pragma once

#include "document/document.h"
#include "platform/display_memory.h"
#include "support/document_world.h"

#include <cstdint>
#include <vector>

class ComposeWorldTest : public DocumentWorldTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the display again with settings changed first (a refused depth,
  // another red mask or pitch).
  void ReopenDisplay(const DisplayMemorySettings& settings);

  // Composes one frame of doc at the pointer (x, y) with buttons; the frame
  // flipped last, or nothing when no flip happened.
  const DisplayFrame* Compose(Document* doc, uint32_t x = 600, uint32_t y = 10,
                              uint32_t buttons = 0);

  // Replaces the hit map (and its size) with map.
  void SetHitMap(int32_t width, int32_t height, const std::vector<uint8_t>& map);

  // Takes g_previousPage filled with page and sets g_pageChanged.
  void StartFade(const std::vector<uint16_t>& page);

 public:
  static uint16_t At(const DisplayFrame& f, int x, int y) {
    return f.pixels[size_t(y) * 640 + size_t(x)];
  }
  // Pixels of value in the rectangle [x0, x1) x [y0, y1) of f.
  static int Count(const DisplayFrame& f, uint16_t value, int x0, int y0, int x1, int y1);
};
