// The fixed facts of the magazine, written once: the names the reader opens
// by itself, the screen and its text area, the panel's rows and the depth of
// the back history. The reader, its tools and its tests take them from here.
#pragma once

#include <cstdint>

// --- The files beside the reader ----------------------------------------------

// The resource archive in the magazine's folder; every page, picture and
// font is read from it.
constexpr const char* kResArchiveName = "tavrik.rs";
// The setup record, 24 bytes, beside the archive.
constexpr const char* kSetupFileName = "tavrik.cfg";

// --- The entries the reader opens by name -------------------------------------

constexpr const char* kMenuDocument = "ARTS/menu.TK2";     // the first page
constexpr const char* kSetupDocument = "ARTS/cfgmnu.txt";  // panel code 6 opens it
constexpr const char* kCoverPicture = "DATA/coverek.png";
constexpr const char* kClosingPicture = "DATA/!tavrik2.png";
constexpr const char* kPanelPicture = "DATA/panel.png";
constexpr const char* kFlowPicture = "DATA/flow.png";  // the scroll indicator strip
constexpr const char* kBitmapFontFile = "DATA/font1.fnt";
constexpr const char* kHitMapFile = "DATA/pmap.gif";

// The panel buttons' hover images, for the hit-map codes 1 to 7 in order.
constexpr int kButtonCount = 7;
constexpr const char* kButtonImageFiles[kButtonCount] = {
    "DATA/but_1.dat", "DATA/but_2.dat", "DATA/but_3.dat", "DATA/but_4.dat",
    "DATA/but_5.dat", "DATA/but_6.dat", "DATA/but_7.dat"};

// What the viewer loads before its first page, in its order: the cover,
// the panel, its strip, the bitmap font, the hit map, the seven button
// images, and at the end the closing picture.
constexpr int kStartFileCount = 13;
constexpr const char* kStartFiles[kStartFileCount] = {
    kCoverPicture,        kPanelPicture,        kFlowPicture,         kBitmapFontFile,
    kHitMapFile,          kButtonImageFiles[0], kButtonImageFiles[1], kButtonImageFiles[2],
    kButtonImageFiles[3], kButtonImageFiles[4], kButtonImageFiles[5], kButtonImageFiles[6],
    kClosingPicture};

// The bitmap font's cells.
constexpr int32_t kBitmapFontWidth = 8;
constexpr int32_t kBitmapFontHeight = 16;

// --- The screen -----------------------------------------------------------------

// Every full-screen picture (the frame, the canvas, the panel, the cover) is
// this size; the width is also the hit map's row stride.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// One whole frame of 16-bit pixels.
constexpr int32_t kFrameBytes = kScreenWidth * kScreenHeight * 2;

// The text area: documents show from screen row 60, 292 rows of them; the
// page height of every scroll step.
constexpr int32_t kTextTop = 60;
constexpr int32_t kTextHeight = 292;
constexpr int32_t kTextBottom = kTextTop + kTextHeight;  // 352: the panel's border below

// The panel's rows 0 to 364 go under the text, 365 to 479 over it.
constexpr int32_t kPanelLowerTop = 365;
// The panel buttons' windows start at this row and run to the bottom.
constexpr int32_t kButtonTop = 376;
// The left button held in these strips scrolls: a row down below it, a row
// up above it.
constexpr uint32_t kEdgeScrollBottom = 460;
constexpr uint32_t kEdgeScrollTop = 20;

// --- Navigation -------------------------------------------------------------------

// Documents left by following links that the back history remembers.
constexpr int32_t kHistorySize = 32;
