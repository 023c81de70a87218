// The viewer: the body of the viewer thread. It shows the cover, loads the
// panel artwork, opens the main menu and then runs one pass per frame:
// compose and present the page, export on S, scroll, follow links, go back
// through a history of 32 documents and act on the panel's buttons, until
// the reader quits; then the closing sequence and the release of it all.
#pragma once

#include <cstdint>

#include "document/document.h"
#include "shell/input.h"

// One document left for another: its name and the row it was shown from.
struct HistoryEntry {
  char name[kDocumentNameSize];
  int32_t topRow;
};
constexpr int32_t kHistorySize = 32;

// The screen record: every full-screen buffer has these dimensions, and the
// width is the stride the hit map is read with.
struct ScreenRecord {
  int32_t width;
  int32_t height;
};
extern ScreenRecord g_screen;

// The document on screen; exactly one from the first open to the teardown.
extern Document* g_document;
// Documents left by following links, newest at g_historyTop (-1: none).
extern HistoryEntry g_history[kHistorySize];
extern int32_t g_historyTop;

// Set by panel code 5 and by the X key on the window's thread; ends the
// loop before the next frame. Never cleared.
extern SharedWord g_quitRequested;

// What the viewer wants done with the mouse cursor, which belongs to the
// window's thread: the window procedure carries it out on its next mouse
// message and sets it back to none.
enum CursorRequest : uint32_t { CURSOR_NONE = 0, CURSOR_HIDE = 1, CURSOR_SHOW = 2 };
extern SharedWord g_cursorRequest;

// The text area: screen row 60, 292 rows high.
constexpr int32_t kTextTop = 60;
constexpr int32_t kTextHeight = 292;

// Runs the viewer from the cover to the release of everything it loaded.
void ViewerMain();
