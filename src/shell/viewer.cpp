// The viewer loop: start, one pass per frame, navigation and teardown.
#include "shell/viewer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/fatal.h"
#include "base/input.h"
#include "base/notice.h"
#include "document/document.h"
#include "document/document_links.h"
#include "fonts/bitmap_font.h"
#include "fonts/page_canvas.h"
#include "platform/system.h"
#include "platform/window_service.h"
#include "resources/archive.h"
#include "resources/gif.h"
#include "resources/picture_cache.h"
#include "resources/picture_load.h"
#include "shell/address_confirm.h"
#include "shell/author.h"
#include "shell/compose.h"
#include "shell/display.h"
#include "shell/finder.h"
#include "shell/held_press.h"
#include "shell/overlay.h"
#include "shell/read_aloud.h"
#include "shell/setup.h"
#include "shell/setup_live.h"
#include "shell/transitions.h"

ScreenRecord g_screen = {0, 0};
Document* g_document = nullptr;
HistoryEntry g_history[kHistorySize];
int32_t g_historyTop = -1;
SharedWord g_quitRequested;
SharedWord g_cursorRequest;
SharedWord g_leftPresses;
std::atomic<int32_t> g_wheelTurn{0};
SharedWord g_keyShifted;

namespace {

constexpr int32_t kFrameBlockSize = 620800;

// The FrameBuffer's block; its pixels start 1 to 8 bytes into it, 8-byte
// aligned. The block's start is what goes back to the heap.
uint8_t* g_frameBlock = nullptr;

// Set by panel code 7: the back step runs in the next frame.
bool g_backPending = false;

// The input words as a quick click left them, put back after the frame
// that acted on the click.
struct QuickClick {
  uint32_t mouseX, mouseY, buttons, messages;
};

// DIVERGES(click-between-frames): the original saw a button only in the
// flags of the last mouse message, so a click whose press and release both
// came between two frames did nothing (a tap on a touchpad, a click at a
// frame paced to the display's refresh). The frame after such a click sees
// the press where it was made, and the words are then put back as the
// release left them (unless another mouse message came meanwhile). A press
// still held when the frame begins is seen as it always was.
bool CatchQuickClick(QuickClick* left) {
  uint32_t count = g_lastPress.count;
  if (count == g_lastPress.taken) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  // No message since the press: it is still down, and the frame sees it as
  // it is (or will, once the window procedure has shown its button).
  if (g_lastPress.messages == g_lastPress.pressMessages) return false;
  uint32_t pressed = g_lastPress.buttons & (MK_LBUTTON | MK_RBUTTON);
  if (!pressed || (InputState.buttons & pressed) != 0) return false;  // still held
  g_lastPress.taken = count;
  *left = {InputState.mouseX, InputState.mouseY, InputState.buttons, g_lastPress.messages};
  InputState.mouseX = uint32_t(g_lastPress.x);
  InputState.mouseY = uint32_t(g_lastPress.y);
  InputState.buttons = uint32_t(g_lastPress.buttons);
  return true;
}

void EndQuickClick(const QuickClick& left) {
  if (g_lastPress.messages != left.messages) return;  // the window has newer words
  InputState.mouseX = left.mouseX;
  InputState.mouseY = left.mouseY;
  InputState.buttons = left.buttons;
}

// What a held left button does, for the steps of a press; the panel's
// scroll buttons are these by their codes, 1 to 4.
enum HeldAction : uint32_t {
  HELD_NONE = 0,
  HELD_LINE_UP = 1,    // panel code 1, and the top edge
  HELD_PAGE_UP = 2,    // panel code 2
  HELD_LINE_DOWN = 3,  // panel code 3, and the bottom edge
  HELD_PAGE_DOWN = 4,  // panel code 4
};

// The screen's edges and the panel's scroll buttons, each its own press.
HeldPress g_edgePress;
HeldPress g_panelPress;
// S was down at the last look: a press exports once.
bool g_exportKeyDown = false;
// The wheel's turn not yet a whole row, in 120ths of a notch.
int32_t g_wheelRest = 0;

constexpr int32_t kWheelTurnPerRow = 120 / kWheelRowsPerNotch;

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
  // DIVERGES(history-forgets-oldest): the original ended the reader with
  // "Menu Recursion Error !" at the 33rd open in a row, so two pages that
  // link each other, followed back and forth, lost the reader's place
  // through ordinary reading; the oldest page of the history is forgotten
  // instead, and the newest 32 are kept.
  if (g_historyTop > kHistorySize - 1) {
    std::memmove(&g_history[0], &g_history[1], sizeof g_history[0] * (kHistorySize - 1));
    g_historyTop = kHistorySize - 1;
  }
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

// One step of a held action.
void Step(uint32_t action) {
  switch (action) {
    case HELD_LINE_UP: Document_LineUp(g_document); break;
    case HELD_PAGE_UP: Document_PageUp(g_document, kTextHeight); break;
    case HELD_LINE_DOWN: Document_LineDown(g_document, kTextHeight); break;
    case HELD_PAGE_DOWN: Document_PageDown(g_document, kTextHeight); break;
    default: break;
  }
}

// The steps of the frame whose clock is now for the press held (held-press-steps).
void StepHeld(HeldPress* held, uint32_t action, uint32_t now) {
  uint32_t period = action == HELD_LINE_UP || action == HELD_LINE_DOWN ? kHeldLineMs : kHeldPageMs;
  for (uint32_t n = HeldPress_Steps(held, action, g_leftPresses, period, now); n > 0; n--)
    Step(action);
}

// The row at which the document's last screen starts: the first from which
// a row down no longer moves (the last row starts inside the view). Rows
// down only ever stop further on, so the search halves the rows.
int32_t LastScreenRow(Document* doc) {
  int32_t saved = Document_GetTopRow(doc);
  int32_t low = 0, high = doc->lineCount > 0 ? doc->lineCount : 0;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    Document_SetTopRow(doc, mid);
    Document_LineDown(doc, kTextHeight);
    if (Document_GetTopRow(doc) == mid)
      high = mid;
    else
      low = mid + 1;
  }
  Document_SetTopRow(doc, saved);
  return low;
}

// DIVERGES(reading-keys): the original ignored the wheel, Page Up, Page
// Down, Space, Home and End, so the keys every reader of today reaches for
// first did nothing; the wheel scrolls 3 rows a notch, Page Down and Space
// a page down, Page Up and Shift+Space a page up, Home to the document's
// first screen and End to its last. The original's keys do what they did.
void ReadingKeys(uint32_t key) {
  switch (key) {
    case VK_NEXT: Document_PageDown(g_document, kTextHeight); break;
    case VK_PRIOR: Document_PageUp(g_document, kTextHeight); break;
    case VK_SPACE:
      if (g_keyShifted)
        Document_PageUp(g_document, kTextHeight);
      else
        Document_PageDown(g_document, kTextHeight);
      break;
    case VK_HOME: Document_SetTopRow(g_document, 0); break;
    case VK_END: Document_SetTopRow(g_document, LastScreenRow(g_document)); break;
    default: break;
  }
  g_wheelRest += g_wheelTurn.exchange(0);
  for (; g_wheelRest >= kWheelTurnPerRow; g_wheelRest -= kWheelTurnPerRow)
    Document_LineUp(g_document);
  for (; g_wheelRest <= -kWheelTurnPerRow; g_wheelRest += kWheelTurnPerRow)
    Document_LineDown(g_document, kTextHeight);
}

void ActOnPanel(uint32_t code) {
  switch (code) {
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

// A frame while the question before a link's address is up: the page shows
// as it was and takes nothing (no link, button, scroll, export or back);
// Enter and Esc answer the question.
void ConfirmFrame() {
  Compose_PresentAgain();
  uint32_t key = InputState.key;
  // S pressed meanwhile exports nothing, then or later; the wheel's turns
  // and the buttons are spent here, so a button still held when the
  // question goes acts on nothing.
  g_exportKeyDown = (Window_GetAsyncKeyState(Window_KeyOfCharacter('s')) & 0x8000) != 0;
  g_wheelTurn.exchange(0);
  InputState.buttons = 0;
  Input_TakePress();  // and a click made meanwhile is not caught up with later
  AddressConfirm_Key(key);
  InputState.key.CompareExchange(key, 0);  // a newer key is the next frame's (key-kept-until-read)
  ReadAloud_Follow(g_document);
}

void RunFrame() {
  // The frame's one look at the clock: the held steps and the notice on
  // the screen go by it.
  uint32_t now = Sys_Milliseconds();
  g_overlayClock = now;
  SetupLive_Take();
  if (AddressConfirm_Up()) {
    ConfirmFrame();
    return;
  }
  QuickClick quick;
  bool quickClick = CatchQuickClick(&quick);
  if (g_authorMode)
    g_document = Author_ComposePage(g_document, g_panel, kTextTop, kTextHeight);
  else
    Document_ComposePage(g_document, g_panel, kTextTop, kTextHeight);
  // A web or mail link clicked in this frame: the question is up from the
  // next, and nothing more of this frame acts on the page.
  if (AddressConfirm_Take()) {
    if (quickClick) EndQuickClick(quick);
    InputState.key = 0;
    InputState.buttons = 0;
    Input_TakePress();
    return;
  }

  // DIVERGES(export-once-per-press): the original exported on every frame
  // while S was down (or pressed since the last look), about two files a
  // second with its pause, so a press held a moment too long wrote several
  // copies; a press exports once now: on the first frame that sees it, as
  // before, and not again until the key was seen up.
  // S typed into F10's dialog over the page is the dialog's.
  uint16_t s = Window_GetAsyncKeyState(Window_KeyOfCharacter('s'));
  bool newPress = s != 0 && !g_exportKeyDown && !SetupLive_DialogUp();
  g_exportKeyDown = (s & 0x8000) != 0;
  // S typed into the search box is the box's, not an export.
  if (newPress && !Finder_TakesTyping()) Document_ExportText(g_document);
  Finder_TakeClick();

  uint32_t edge = HELD_NONE;
  if (InputState.buttons == MK_LBUTTON && InputState.mouseY > kEdgeScrollBottom)
    edge = HELD_LINE_DOWN;
  else if (InputState.buttons == MK_LBUTTON && InputState.mouseY < kEdgeScrollTop)
    edge = HELD_LINE_UP;
  if (edge != HELD_NONE) Input_TakePress();
  StepHeld(&g_edgePress, edge, now);

  uint32_t key = InputState.key;
  switch (key) {
    case VK_DOWN: Document_LineDown(g_document, kTextHeight); break;
    case VK_UP: Document_LineUp(g_document); break;
    case VK_RIGHT: Document_PageDown(g_document, kTextHeight); break;
    case VK_LEFT: Document_PageUp(g_document, kTextHeight); break;
    // DIVERGES(read-aloud-key): the original ignored T; it reads the page
    // aloud from its first row on screen, and T again stops.
    case 'T': ReadAloud_Toggle(g_document); break;
    default: break;
  }
  ReadingKeys(key);

  if (g_openPending) {
    g_openPending = 0;
    PushAndOpen(g_pendingDocument);
  }

  if (key == uint32_t(VK_ESCAPE) || InputState.buttons == MK_RBUTTON || g_backPending) {
    g_backPending = false;
    if (InputState.buttons != 0) Input_TakePress();
    InputState.buttons = 0;
    StepBack();
  }

  uint32_t held = HELD_NONE;
  if (InputState.buttons == MK_LBUTTON) {
    Input_TakePress();
    uint8_t code = HitMap_CodeAt(&g_hitMap, InputState.mouseX, InputState.mouseY);
    if (code >= 1 && code <= 4)
      held = code;
    else
      ActOnPanel(code);
  }
  StepHeld(&g_panelPress, held, now);

  // DIVERGES(key-kept-until-read): the original set the key word to 0 at
  // the end of every frame, so a key pressed after the frame's key checks
  // and before its end was lost; the word is cleared only if it still
  // holds the key this frame acted on, and a newer key is read by the next
  // frame. Keys pressed faster than frames still replace each other.
  InputState.key.CompareExchange(key, 0);
  if (quickClick) EndQuickClick(quick);
  Finder_Frame(key);
  if (g_authorMode) g_document = Author_ReloadChanged(g_document);
  ReadAloud_Follow(g_document);
}

}  // namespace

void Viewer_OpenAt(const char* name, int32_t row) {
  PushAndOpen(name);
  Document_SetTopRow(g_document, row);
}

void Viewer_Show(Document* doc) {
  Document_Delete(g_document);
  g_document = doc;
  KeepPageForFade();
}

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
  // A setup that could not be saved is told where the reader looks.
  if (*Setup_SaveProblem()) Notice_Show(Setup_SaveProblem());

  Viewer_LoadResources();
  g_document = OpenDocument(kMenuDocument, 0, nullptr);
  g_historyTop = -1;
  g_backPending = false;
  Input_TakePress();  // the cover's presses were the cover's
  g_edgePress = HeldPress();
  g_panelPress = HeldPress();
  g_exportKeyDown = false;
  g_wheelRest = 0;

  Finder_Start();
  while (!g_quitRequested) RunFrame();
  AddressConfirm_Close();  // X quits with the question up: nothing is opened
  Finder_Stop();
  ReadAloud_Stop();

  g_cursorRequest = CURSOR_HIDE;
  ShowClosing();
  g_cursorRequest = CURSOR_SHOW;
  Viewer_ReleaseResources();
  if (g_authorMode) Author_Stop();
  std::fflush(stdout);
}
