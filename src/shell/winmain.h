// The process itself: the entry that starts the system and shuts it down,
// the window procedure that turns messages into the viewer's input and runs
// the function keys, and the viewer thread's routine.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_service.h"

// How the reader was asked to show itself on the command line.
struct ReaderOptions {
  bool fullscreen = true;   // false: a window (--window)
  int32_t scale = 0;        // the window's size in 640 x 480 steps; 0 the largest that fits
  bool wholeScale = false;  // --integer: the frame only at whole multiples of 640 x 480
  bool smooth = false;      // --filter linear: scales that are not whole are smoothed
  // Author mode (--author): the working folder is a tree the archive
  // module reads in place of tavrik.rs (Res_UseFolder, set up by the
  // caller); pages are read again when their files change, and a page that
  // fails shows its error.
  bool author = false;
  bool exportUtf8 = false;     // --export-utf8: exports in UTF-8, the system's line ends
  bool muteUnfocused = false;  // --mute-unfocused: no music while the window lacks the keyboard
  bool confirmLinks = true;    // false (--no-confirm-links): web and mail links open at once
  // --resume: from the cover straight to the place the last run left.
  bool resume = false;
  // The folder the reading state is kept in ("" keeps none), and the
  // magazine's path (its tavrik.rs, or the tree) that names its file there.
  std::string stateFolder;
  std::string magazine;
};

// Runs the reader in the working folder (the magazine's): the window, the
// setup dialog, the display, music and CD, the viewer thread, the message
// loop, and the shut-down in its order. Gives 0 after a normal run; ends the
// process itself with 1 when the setup dialog is cancelled, and with 3
// (kFatalExitCode) on a fatal error and when no window or no setup dialog
// can be made (no display, no fonts), saying why.
int32_t WinMain(const ReaderOptions& options);

// Tells of a problem that keeps the reader from starting: "tavrik: TEXT"
// on standard error and, for a reader started from the desktop (no
// terminal), in a message box as well.
void Reader_ReportStartProblem(const char* text);

// The window's procedure: every message of the reader's window.
intptr_t WindowProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The viewer thread: the viewer from the cover to its release, then the
// close request that ends the message loop.
void ViewerThread(void* parameter);

// The window's drawing context, taken on the first paint; the viewer only
// needs it to exist.
extern void* g_hDC;
