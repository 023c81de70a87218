// Document_ComposePage: one frame, composed in the page canvas from scratch
// and presented on the display's back buffer under the display lock.
#include "shell/compose.h"

#include "base/fatal.h"
#include "base/input.h"
#include "document/document_rows.h"
#include "document/picture_draw.h"
#include "fonts/page_canvas.h"
#include "platform/text.h"
#include "shell/convert565.h"
#include "shell/display.h"
#include "shell/overlay.h"
#include "shell/panel.h"
#include "shell/setup.h"

#include <cstring>
#include <exception>

namespace {

constexpr int32_t kUpperPanelBytes = kPanelLowerTop * kScreenWidth * 2;  // under the text
constexpr int32_t kFadeSteps = 8;

// DIVERGES(panel-size-bounds): the original copied the first 467200 and
// the last 147200 bytes of the panel's pixels whatever the panel's size, and
// drew text and pictures into a target of the panel's width and height over
// the canvas's pixels, so a panel other than 640 x 480 was read past its
// end or drew past the canvas; we copy only what the panel has (the rest
// black) and always draw into the canvas's own 640 x 480.
void CopyPanelBytes(const Picture& panel, uint16_t* canvas, int32_t from, int32_t to) {
  int64_t have = panel.pixels && panel.width > 0 && panel.height > 0
                     ? int64_t(panel.width) * panel.height * 2
                     : 0;
  int64_t end = to < have ? to : have;
  auto* dst = reinterpret_cast<uint8_t*>(canvas);
  if (end > from)
    std::memcpy(dst + from, reinterpret_cast<const uint8_t*>(panel.pixels) + from,
                size_t(end - from));
  int64_t clearFrom = end > from ? end : from;
  if (clearFrom < to) std::memset(dst + clearFrom, 0, size_t(to - clearFrom));
}

// Locks the back buffer for a whole frame; a pitch other than 1280 bytes
// stops the program.
bool LockBackBuffer(void** surface) {
  int32_t pitch = 0;
  if (!Display_Lock(g_pDDSBack, surface, &pitch)) return false;
  if (pitch != kDisplayPitch) {
    // No page causes it, and every page would meet it again: it ends the
    // reader in author mode too.
    FatalRecoveryPause noRecovery;
    FatalError("Surface Pitch - fucked_up !");
  }
  return true;
}

// A fatal error while the back buffer is locked (a picture's link to a
// module that does not load) that an author-mode recovery step unwinds
// gives the buffer back on the way, so that the next frame can lock it.
// Outside a step a fatal error ends the process there, as it always did.
class BackBufferRelease {
 public:
  BackBufferRelease() : armed_(Fatal_Recovering()), unwinding_(std::uncaught_exceptions()) {}
  ~BackBufferRelease() {
    if (armed_ && std::uncaught_exceptions() > unwinding_) Display_Unlock(g_pDDSBack);
  }
  BackBufferRelease(const BackBufferRelease&) = delete;
  BackBufferRelease& operator=(const BackBufferRelease&) = delete;

 private:
  bool armed_;
  int unwinding_;
};

// The eight fade steps, each shown and waited for; false when a lock
// failed on the way (the display lock is then still held, the back buffer
// not locked).
bool CrossFade(void** surface) {
  for (int32_t i = 0; i < kFadeSteps; i++) {
    CrossFadeStep(g_previousPage, g_pageCanvas.pixels, *surface);
    Overlay_Draw(*surface, g_convert565 == 1);
    Display_Unlock(g_pDDSBack);
    Display_Flip(g_pDDSPrimary, DISPLAY_FLIP_WAIT);  // whatever waitVsync says
    // DIVERGES(fade-relock-pitch): the original checked the row distance
    // only on the frame's first lock and wrote whole frames into every
    // relock of the fade; we check each relock, so no step writes past a
    // back buffer with shorter rows.
    if (!LockBackBuffer(surface)) return false;
  }
  return true;
}

// The page into the back buffer, then what is drawn over it on the screen
// only (the canvas keeps the page as composed).
void Present(void* surface) {
  if (g_convert565 == 0)
    std::memcpy(surface, g_pageCanvas.pixels, size_t(kFrameBytes));
  else
    Convert565_Frame(surface, g_pageCanvas.pixels, size_t(kFrameBytes) / 4, g_setup.useMMX);
  Overlay_Draw(surface, g_convert565 == 1);
}

}  // namespace

void Document_ComposePage(Document* doc, Picture panel, int32_t textTop, int32_t textHeight) {
  g_pointerX = InputState.mouseX;
  g_pointerY = InputState.mouseY;
  g_selectedFont = nullptr;
  std::memset(g_hoverTarget, 0, sizeof g_hoverTarget);

  int32_t first = FindFirstVisibleRun(doc);
  if (first < 0) return;  // topRow past the last row: this frame shows nothing new
  // With no runs at all, index 0 names none; the view then starts at y 0.
  int32_t firstY = uint32_t(first) < doc->runCount ? doc->runs[first].y : 0;

  uint16_t* canvas = g_pageCanvas.pixels;
  Picture target = {kPageCanvasWidth, kPageCanvasHeight, canvas};
  CopyPanelBytes(panel, canvas, 0, kUpperPanelBytes);
  Text_SelectFont(compatible_hdc, g_textFont);
  FindHoverTarget(doc, first, firstY, textTop, textHeight);
  int64_t limit = int64_t(firstY) + textHeight;
  for (uint32_t i = uint32_t(first); i < doc->runCount && doc->runs[i].y < limit;) {
    uint32_t end = Document_RowEnd(doc, i);
    DrawTextRow(target, &doc->runs[i], firstY, textTop, int32_t(end - i));
    i = end;
  }

  std::lock_guard<std::recursive_mutex> hold(g_displayLock);
  BackBufferRelease release;
  Screen_RestoreLostSurfaces();
  void* surface = nullptr;
  if (LockBackBuffer(&surface)) {
    DrawDocumentPictures(target, textTop, textHeight, doc, firstY);
    CopyPanelBytes(panel, canvas, kUpperPanelBytes, kFrameBytes);
    Panel_DrawButtonHover(canvas, g_pointerX, g_pointerY);
    Panel_DrawScrollIndicator(canvas, Panel_ScrollIndicatorOffset(doc->lineCount, doc->topRow));
    if (g_pageChanged == 1) {
      g_pageChanged = 0;
      // The viewer takes g_previousPage whenever it can set the flag.
      if (g_previousPage && !CrossFade(&surface)) return;  // the next frame presents the page
    }
    Present(surface);
  }
  Display_Unlock(g_pDDSBack);
  Display_Flip(g_pDDSPrimary, g_setup.waitVsync == 1 ? DISPLAY_FLIP_WAIT : DISPLAY_FLIP_NOVSYNC);
}
