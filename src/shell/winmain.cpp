// Start-up, the window procedure and shut-down. The main thread owns the
// window: it runs the setup dialog, opens the display and the sound, then
// the message loop, in which mouse and key messages become InputState and
// the function keys drive the music and the CD at once. The viewer runs on
// a thread of its own, started by the first message after start-up.
#include "shell/winmain.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "base/fatal.h"
#include "base/input.h"
#include "base/notice.h"
#include "base/window.h"
#include "document/document_links.h"
#include "document/text_utf8.h"
#include "platform/dialog.h"
#include "platform/notice_sink.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/address_confirm.h"
#include "shell/author.h"
#include "shell/display.h"
#include "shell/finder.h"
#include "shell/reader_state.h"
#include "shell/setup.h"
#include "shell/setup_live.h"
#include "shell/transitions.h"
#include "shell/viewer.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/volume.h"

void* g_hDC = nullptr;

namespace {

// The one-second timer set on the window's creation: it guarantees a
// message soon after start-up, which starts the viewer thread.
constexpr uint32_t kTimerId = 1638;
constexpr uint32_t kTimerPeriodMs = 1000;

enum ThreadStart : uint32_t { THREAD_NOT_REQUESTED, THREAD_REQUESTED, THREAD_STARTED };
// Moves from not requested to requested at the end of start-up and to
// started by the window procedure; never back. Main thread only.
ThreadStart g_threadStart = THREAD_NOT_REQUESTED;
SysThread* g_viewerThread = nullptr;
// The viewer has returned and asks for the close itself.
std::atomic<bool> g_viewerDone{false};
bool g_firstPaintDone = false;

void HideCursor() {
  while (Window_ShowCursor(false) >= 0) {}
}

void ShowCursor() {
  while (Window_ShowCursor(true) < 0) {}
}

void CarryOutCursorRequest() {
  uint32_t request = g_cursorRequest;
  if (request == CURSOR_SHOW)
    ShowCursor();
  else if (request == CURSOR_HIDE)
    HideCursor();
  g_cursorRequest = CURSOR_NONE;
}

bool KeyIsDownOrWasPressed(int32_t ch) {
  int32_t key = Window_KeyOfCharacter(ch);
  return key >= 0 && Window_GetAsyncKeyState(key) != 0;
}

// Forgets presses of X and S so far: they neither quit nor export.
void ForgetQuitAndExportPresses() {
  for (int32_t ch : {'x', 'X', 's', 'S'}) KeyIsDownOrWasPressed(ch);
}

void FunctionKey(uintptr_t key) {
  switch (key) {
    case VK_F1: MSX_SelectTune(0); break;
    case VK_F2: MSX_SelectTune(1); break;
    case VK_F3: MSX_SelectTune(2); break;
    case VK_F9: MSX_StopTune(); break;
    case VK_F5: CD_ToggleTray(); break;
    case VK_F6: CD_Forward(); break;
    case VK_F7: CD_Backward(); break;
    case VK_F8:
      CD_Stop();
      MSX_RestartTune();
      break;
    default: break;
  }
}

// The volume as the notice shows it, for two seconds.
void ShowVolume() {
  char text[32];
  Volume_Describe(text, sizeof text);
  Notice_Show(text);
}

// DIVERGES(volume-keys): the original had no volume of its own, so its
// music could be made quieter only in the desktop's mixer; + and - (and
// the keypad's) step the music's and the CD's volume through ten levels
// and M mutes, as a gain beneath the output volume that the player and
// the closing set as they always did. The level shows on the notice line.
void VolumeKey(uintptr_t key) {
  switch (key) {
    case VK_ADD:
    case VK_OEM_PLUS: Volume_Step(1); break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: Volume_Step(-1); break;
    case 'M': Volume_ToggleMute(); break;
    default: return;
  }
  ShowVolume();
}

// What the reader says when its setup dialog cannot be shown.
constexpr const char* kNoFonts =
    "no fonts: fontconfig finds no font to draw the setup dialog and the pages with. "
    "Install the package fonts-dejavu-core (sudo apt-get install fonts-dejavu-core); "
    "fonts-liberation adds the faces that stand in for Arial and Times New Roman.";
constexpr const char* kNoDialog = "the setup dialog cannot be shown.";

}  // namespace

void Reader_ReportStartProblem(const char* text) {
  std::fprintf(stderr, "tavrik: %s\n", text);
  // Started from the desktop, nobody reads standard error.
  if (!Sys_HasTerminal()) Sys_MessageBox(text, "Tavrik");
}

intptr_t WindowProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (g_threadStart == THREAD_REQUESTED) {
    g_viewerThread = Sys_CreateThread(ViewerThread, nullptr);
    // DIVERGES(viewer-thread-start-checked): the original took the thread
    // for started whatever the creation gave, so a system out of threads
    // left a black window whose every close waited for a viewer that never
    // ran (only a kill ended it); a thread that cannot be made is a fatal
    // error, with its message and the fatal end.
    if (!g_viewerThread) FatalError("CreateThread FAILED");
    g_threadStart = THREAD_STARTED;
  }

  switch (message) {
    case WM_CREATE: Window_SetTimer(window, kTimerId, kTimerPeriodMs); break;
    case WM_DESTROY: Window_PostQuitMessage(0); break;
    case WM_PAINT:
      if (!g_firstPaintDone) {
        g_firstPaintDone = true;
        Sys_Sleep(500);
        g_hDC = Window_GetDC(window);
        if (!g_hDC) FatalError("HDC == NULL");
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // buttons holds the flags of the last mouse message; the last press
      // is kept beside it, for a click the viewer's frames fall around.
      {
        uint32_t x = uint32_t(lParam) & 0xFFFF;
        uint32_t y = (uint32_t(lParam) >> 16) & 0xFFFF;
        // A press on a box of the finder is the box's, not the page's (none
        // opens while a link's address is asked about).
        bool toFinder = !AddressConfirm_Asking() &&
                        Finder_WindowMouse(message, uint32_t(wParam), int32_t(x), int32_t(y));
        // The press is counted before the viewer can see its button, so a
        // frame that acts on the button finds the press it took.
        g_lastPress.messages = g_lastPress.messages + 1;
        if (!toFinder && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)) {
          g_lastPress.x = x;
          g_lastPress.y = y;
          g_lastPress.buttons = uint32_t(wParam);
          g_lastPress.pressMessages = uint32_t(g_lastPress.messages);
          g_lastPress.count = g_lastPress.count + 1;
        }
        std::atomic_thread_fence(std::memory_order_release);
        InputState.mouseX = x;
        InputState.mouseY = y;
        if (toFinder) {
          InputState.buttons = 0;
          CarryOutCursorRequest();
          break;
        }
      }
      InputState.buttons = uint32_t(wParam);
      if (message == WM_LBUTTONDOWN) {
        g_leftPresses = g_leftPresses + 1;
        Transitions_SkipPressed();
      }
      CarryOutCursorRequest();
      break;
    case WM_MOUSEWHEEL:
      if (!AddressConfirm_Asking() && Finder_WindowWheel(int32_t(int16_t(uint16_t(wParam >> 16)))))
        break;
      // The turn alone (the original took no wheel messages); the viewer
      // scrolls by it.
      g_wheelTurn += int32_t(int16_t(uint16_t(wParam >> 16)));
      break;
    case WM_KEYDOWN:
      // DIVERGES(finder-keys): the original ignored Ctrl+F, '/' and '?',
      // and X quit whatever else was going on; Ctrl+F and '/' open the
      // search box and '?' the page of keys, and a key the finder takes
      // (its box is up, or the key opens one) is nothing else's: X and S
      // typed into the search line neither quit nor export, and their
      // presses are forgotten.
      // While a link's address is asked about, Enter and Esc are the
      // question's and no box opens over it.
      if (!AddressConfirm_Asking() &&
          Finder_WindowKeyDown(uint32_t(wParam),
                               (Window_GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0)) {
        ForgetQuitAndExportPresses();
        break;
      }
      g_keyShifted = (Window_GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0;
      InputState.key = uint32_t(wParam);
      // Space, Enter and Esc end the cover and the closing; a key held down
      // and repeating does not.
      if ((wParam == uintptr_t(VK_SPACE) || wParam == uintptr_t(VK_RETURN) ||
           wParam == uintptr_t(VK_ESCAPE)) &&
          (lParam & (intptr_t(1) << 30)) == 0)
        Transitions_SkipPressed();
      // X quits: its own key-down finds it down, and so does any key
      // pressed while it is held.
      if (KeyIsDownOrWasPressed('x') || KeyIsDownOrWasPressed('X')) g_quitRequested = 1;
      FunctionKey(wParam);
      VolumeKey(wParam);
      break;
    case WM_SYSKEYDOWN:
      // F10 is the system's key: it never reaches the viewer as a key.
      if (wParam == uintptr_t(VK_F10) && (lParam & (intptr_t(1) << 30)) == 0 &&
          g_threadStart == THREAD_STARTED && !g_viewerDone)
        SetupLive_Run();
      break;
    case WM_ACTIVATE:
      // DIVERGES(mute-unfocused): the original played on whichever program
      // had the keyboard; with --mute-unfocused the music is silent while
      // the reader's window does not have it (without, this changes nothing).
      Volume_SetFocused(wParam != 0);
      break;
    case WM_KEYUP: Finder_WindowKeyUp(uint32_t(wParam)); break;
    case WM_CHAR:
      if (!AddressConfirm_Asking()) Finder_WindowChar(uint32_t(wParam));
      break;
    case WM_CLOSE:
      // DIVERGES(system-close-ends-viewer): the original destroyed the
      // window on any close, so a close by the system (the close box,
      // Alt+F4, a signal) while the viewer drew left it running into a
      // display and a sound library being released; the viewer is asked
      // to quit instead, ends through its closing sequence, and sends the
      // close that destroys the window itself.
      if (g_threadStart == THREAD_STARTED && !g_viewerDone) {
        g_quitRequested = 1;
        return 0;
      }
      break;
    default: break;
  }
  return Window_DefaultProc(window, message, wParam, lParam);
}

void ViewerThread(void* /*parameter*/) {
  DebugTrace("Thread BEGIN");
  ViewerMain();
  DebugTrace("Thread END");
  g_viewerDone = true;
  Window_SendMessage(g_hWnd, WM_CLOSE, 0, 0);
}

int32_t WinMain(const ReaderOptions& options) {
  DebugTrace("EXEC start");
  // The state of a process that has just started (a test may run the reader
  // more than once in one process).
  Reader_ResetState();
  Finder_Configure(options.stateFolder, options.magazine, options.resume);
  // The volume the last run of this magazine left, before any music plays.
  Finder_RestoreVolume();
  g_threadStart = THREAD_NOT_REQUESTED;
  g_viewerThread = nullptr;
  g_viewerDone = false;
  g_firstPaintDone = false;
  g_authorMode = options.author;
  g_exportUtf8 = options.exportUtf8 ? 1 : 0;
  g_confirmAddresses = options.confirmLinks ? 1 : 0;
  Volume_SetMuteUnfocused(options.muteUnfocused);
  // What the platform has to tell (a screenshot saved, or not) goes on the
  // notice line.
  Platform_SetNoticeSink(Notice_Show);
  WindowOptions windowOptions;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.scale = options.scale;
  windowOptions.wholeScale = options.wholeScale;
  windowOptions.smooth = options.smooth;
  g_hWnd = Window_Create("Tavrik", "Tavrik", WindowProc, windowOptions);
  // DIVERGES(no-window-exit-code): the original ended with exit code 0,
  // without a word, when its window could not be made; the window service
  // has said why on standard error (no display, or the window refused),
  // and the exit code is 3, a failure.
  if (!g_hWnd) Sys_ExitProcess(kFatalExitCode);

  LoadSetup();
  // DIVERGES(dialog-failure-not-cancel): the original took a setup dialog
  // that could not be made for Cancel (exit code 1, no word), so a system
  // without fonts ended the reader right after its start, unexplained; it
  // now says what is missing and ends with 3.
  if (Dialog_Run(&DIALOG_1, g_hWnd, SetupDialogProc) == -1) {
    Reader_ReportStartProblem(Text_FontsAvailable() ? kNoDialog : kNoFonts);
    Sys_ExitProcess(kFatalExitCode);
  }
  if (g_saveSetup == 1) SaveSetup();
  if (g_runViewer == 0) Sys_ExitProcess(1);

  Window_Show(g_hWnd);
  Window_Update(g_hWnd);
  Window_SetFocus(g_hWnd);
  HideCursor();

  DebugTrace("EnterCriticalSection");
  {
    std::lock_guard<std::recursive_mutex> lock(g_displayLock);
    Sys_Sleep(1000);
    OpenDisplay(g_hWnd);
    // The tune index: startTune minus 600, in 64 bits so that no stored
    // value overflows it; the player starts no tune for an index outside
    // 0 to 2, and the value is not used as an index anywhere else.
    if (g_setup.musicOn == 1)
      MSX_StartBassPlayer(int32_t(int64_t(g_setup.startTune) - 600), g_setup.soundQuality);
    CD_Init();
  }
  DebugTrace("LeaveCriticalSection");

  // From here on the window's thread keeps its own copy of the settings;
  // g_setup is the viewer's.
  SetupLive_Start(g_setup);
  // Forget presses of X and S made before now (in the setup dialog): they
  // must neither quit nor export.
  ForgetQuitAndExportPresses();
  g_threadStart = THREAD_REQUESTED;

  WindowMessage msg;
  while (Window_GetMessage(&msg)) Window_DispatchMessage(&msg);

  if (g_viewerThread) {
    Sys_JoinThread(g_viewerThread);
    g_viewerThread = nullptr;
  }
  DebugTrace("TerminateThread");
  MSX_ShutBassPlayer();
  CD_Shut();
  DebugTrace("MSX_ShutBassPlayer");
  CloseDirectDraw();
  DebugTrace("CloseDirectDraw");
  Window_KillTimer(g_hWnd, kTimerId);
  Window_ReleaseDC(g_hWnd, g_hDC);
  g_hDC = nullptr;
  DebugTrace("EXECUTION END.");
  return 0;
}
