// A synthetic panel for composition tests, benchmarks and renders: the
// panel picture, the scroll indicator strip, the hit map with its seven
// buttons and their hover images, as pixels and as the archive files the
// viewer loads ("DATA/panel.png", "DATA/flow.png", "DATA/pmap.gif",
// "DATA/but_1.dat" to "DATA/but_7.dat", "DATA/font1.fnt").
#pragma once

#include "resources/archive_pack.h"

#include <cstdint>
#include <vector>

// 640 x 480 RGB555, never 0: a frame with a darker text area, lighter
// buttons where the hit map has codes and the indicator's slot.
std::vector<uint16_t> PanelArt_Panel();

constexpr int kFlowWidth = 370;
constexpr int kFlowHeight = 20;
// kFlowWidth x kFlowHeight: pixel (x, y) is (y & 3) << 10 | (x + 1), so a
// copied pixel tells its column.
std::vector<uint16_t> PanelArt_Flow();

// 640 x 480 codes: each button a rectangle of its code inside its window
// (codes 1 to 4 in columns 100 to 199, 5 to 7 in 300 to 374, rows 380 to
// 465), and two more pixels of code 3 that the hover walk never visits:
// (250, 430), right of the window, and (150, 370), above row 376.
std::vector<uint8_t> PanelArt_HitMap();

// The pixels of code in its window, in walking order: one image word each.
int PanelArt_ButtonPixels(const std::vector<uint8_t>& hitMap, int code);
// The hover image of button code: word i is 0x1000 * code + i.
std::vector<uint16_t> PanelArt_Button(int code, int words);

// A pixel of each code that the pointer can rest on.
struct PanelPoint {
  uint32_t x, y;
};
PanelPoint PanelArt_PointOn(int code);

// The archive files of all of the above (and the tests' bitmap font), with
// the bytes of the given documents added.
std::vector<ResPackEntry> PanelArt_Entries(const std::vector<ResPackEntry>& documents = {});
