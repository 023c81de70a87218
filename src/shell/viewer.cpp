// The viewer loop: start, one pass per frame, navigation and teardown.
#include "shell/viewer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/fatal.h"
#include "document/document.h"
#include "document/document_links.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/window_service.h"
#include "resources/archive.h"
#include "resources/gif.h"
#include "resources/picture_cache.h"
#include "resources/picture_load.h"
#include "shell/author.h"
#include "shell/compose.h"
#include "shell/display.h"
#include "shell/read_aloud.h"
#include "shell/setup.h"
#include "shell/transitions.h"

ScreenRecord g_screen = {0, 0};
Document* g_document = nullptr;
HistoryEntry g_history[kHistorySize];
int32_t g_historyTop = -1;
SharedWord g_quitRequested;
SharedWord g_cursorRequest;

namespace {

constexpr int32_t kFrameBlockSize = 620800;

// The FrameBuffer's block; its pixels start 1 to 8 bytes into it, 8-byte
// aligned. The block's start is what goes back to the heap.
uint8_t* g_frameBlock = nullptr;

// Set by panel code 7: the back step runs in the next frame.
bool g_backPending = false;

// The document name, parsed and shown from topRow (as given, unchecked);
// in author mode a page that fails becomes its error page. referrer: the
// document whose link asked for it, or null.
Document* OpenDocument(const char* name, int32_t topRow, const char* referrer) {
  if (g_authorMode) return Author_Open(name, topRow, referrer);
  // The object goes back to the heap when a fatal error in the parse is
  // unwound, as the memory backend's process end is; a real end takes it
  // with everything else.
  std::unique_ptr<Document> doc(Document_New());
  Document_Parse(doc.get(), name);
  Document_SetTopRow(doc.get(), topRow);
  return doc.release();
}

// The canvas as it was on the screen, for the cross-fade into the document
// that the next frame composes.
void KeepPageForFade() {
  if (g_setup.crossFade != 1) return;
  g_pageChanged = 1;
  std::memcpy(g_previousPage, g_pageCanvas.pixels, kFrameBytes);
}

void PushAndOpen(const char* name) {
  g_historyTop++;
  if (g_historyTop > kHistorySize - 1) FatalError("Menu Recursion Error !");
  HistoryEntry& entry = g_history[g_historyTop];
  std::memcpy(entry.name, g_document->name, sizeof entry.name);
  entry.topRow = Document_GetTopRow(g_document);

  // A name the document cannot hold (a link may carry up to 511 bytes) is
  // cut at 255 bytes, as the document's own copy of it is.
  char wanted[kDocumentNameSize];
  std::strncpy(wanted, name, sizeof wanted - 1);
  wanted[sizeof wanted - 1] = 0;
  Document_Delete(g_document);
  g_document = nullptr;
  g_document = OpenDocument(wanted, 0, entry.name);
  KeepPageForFade();
}

void StepBack() {
  if (g_historyTop == -1) return;
  Document_Delete(g_document);
  g_document = nullptr;
  const HistoryEntry& entry = g_history[g_historyTop];
  g_document = OpenDocument(entry.name, entry.topRow, nullptr);  // the row as stored, unchecked
  KeepPageForFade();
  g_historyTop--;
}

void ActOnPanel(uint32_t code) {
  switch (code) {
    case 1: Document_LineUp(g_document); break;
    case 2: Document_PageUp(g_document, kTextHeight); break;
    case 3: Document_LineDown(g_document, kTextHeight); break;
    case 4: Document_PageDown(g_document, kTextHeight); break;
    case 5: g_quitRequested = 1; break;
    case 6:
      if (std::strcmp(g_document->name, kSetupDocument) != 0) {
        std::memset(g_pendingDocument, 0, sizeof g_pendingDocument);
        std::strcpy(g_pendingDocument, kSetupDocument);
        PushAndOpen(g_pendingDocument);
      }
      break;
    case 7: g_backPending = true; break;
    default: break;
  }
}

void RunFrame() {
  if (g_authorMode)
    g_document = Author_ComposePage(g_document, g_panel, kTextTop, kTextHeight);
  else
    Document_ComposePage(g_document, g_panel, kTextTop, kTextHeight);

  if (Window_GetAsyncKeyState(Window_KeyOfCharacter('s')) != 0) Document_ExportText(g_document);

  if (InputState.buttons == MK_LBUTTON && InputState.mouseY > kEdgeScrollBottom)
    Document_LineDown(g_document, kTextHeight);
  if (InputState.buttons == MK_LBUTTON && InputState.mouseY < kEdgeScrollTop)
    Document_LineUp(g_document);

  switch (InputState.key) {
    case VK_DOWN: Document_LineDown(g_document, kTextHeight); break;
    case VK_UP: Document_LineUp(g_document); break;
    case VK_RIGHT: Document_PageDown(g_document, kTextHeight); break;
    case VK_LEFT: Document_PageUp(g_document, kTextHeight); break;
    case 'T': ReadAloud_Toggle(g_document); break;
    default: break;
  }

  if (g_openPending) {
    g_openPending = 0;
    PushAndOpen(g_pendingDocument);
  }

  if (InputState.key == uint32_t(VK_ESCAPE) || InputState.buttons == MK_RBUTTON || g_backPending) {
    g_backPending = false;
    InputState.buttons = 0;
    StepBack();
  }

  if (InputState.buttons == MK_LBUTTON)
    ActOnPanel(HitMap_CodeAt(&g_hitMap, InputState.mouseX, InputState.mouseY));

  InputState.key = 0;
  if (g_authorMode) g_document = Author_ReloadChanged(g_document);
  ReadAloud_Follow(g_document);
}

}  // namespace

void Viewer_LoadResources() {
  LoadPNG(kPanelPicture, &g_panel);
  LoadPNG(kFlowPicture, &g_flow);
  g_bitmapFont = new (std::nothrow) BitmapFont;
  if (g_bitmapFont)
    BitmapFont_Init(g_bitmapFont, kBitmapFontFile, kBitmapFontWidth, kBitmapFontHeight);
  LoadGIF(kHitMapFile, &g_hitMap, nullptr);
  Panel_LoadButtonImages();
  CreatePageCanvas();
}

void Viewer_ReleaseResources() {
  if (g_bitmapFont) {
    BitmapFont_Free(g_bitmapFont);
    delete g_bitmapFont;
    g_bitmapFont = nullptr;
  }
  Document_Delete(g_document);
  g_document = nullptr;
  Heap_Free(g_frameBlock);
  g_frameBlock = nullptr;
  FrameBuffer = {0, 0, nullptr};
  Panel_FreePictures();
  ReleasePageCanvas();
  // Taken only with the cross-fade on.
  Heap_Free(g_previousPage);
  g_previousPage = nullptr;
  Panel_FreeButtonImages();
  FreePictureCache();
}

void ViewerMain() {
  g_screen = {kScreenWidth, kScreenHeight};
  g_frameBlock = static_cast<uint8_t*>(AllocOrDie(kFrameBlockSize));
  auto aligned = (reinterpret_cast<uintptr_t>(g_frameBlock) + 8) & ~uintptr_t(7);
  FrameBuffer = {g_screen.width, g_screen.height, reinterpret_cast<uint16_t*>(aligned)};
  if (g_setup.crossFade == 1) g_previousPage = static_cast<uint16_t*>(AllocOrDie(kFrameBytes));

  // Changes made from now on are seen, the cover's time included.
  if (g_authorMode) Author_Start();
  g_cursorRequest = CURSOR_HIDE;
  ShowCover();
  g_cursorRequest = CURSOR_SHOW;

  Viewer_LoadResources();
  g_document = OpenDocument(kMenuDocument, 0, nullptr);
  g_historyTop = -1;
  g_backPending = false;

  while (!g_quitRequested) RunFrame();
  ReadAloud_Stop();

  g_cursorRequest = CURSOR_HIDE;
  ShowClosing();
  g_cursorRequest = CURSOR_SHOW;
  Viewer_ReleaseResources();
  if (g_authorMode) Author_Stop();
  std::fflush(stdout);
}
