// The setup dialog over the reader, and the hand-over of what it chose.
#include "shell/setup_live.h"

#include <atomic>
#include <mutex>

#include "base/fatal.h"
#include "base/magazine.h"
#include "base/window.h"
#include "platform/dialog.h"
#include "platform/window_service.h"
#include "shell/compose.h"
#include "shell/viewer.h"
#include "sound/music.h"

namespace {

// The window's thread's own copy of the settings in force: what F10's
// dialog shows, and what it compares OK's choices with.
SetupRecord g_windowSetup = {};
// A dialog is up: set and cleared by the window's thread, read by the viewer.
std::atomic<bool> g_dialogUp{false};

// The record handed to the viewer, under its lock.
std::mutex g_handOverLock;
bool g_handedOver = false;
SetupRecord g_handOver = {};

// Presses of X and S made in the dialog: forgotten, so that they neither
// quit nor export once the page has the keyboard again.
void ForgetDialogPresses() {
  for (int32_t ch : {'x', 'X', 's', 'S'}) {
    int32_t key = Window_KeyOfCharacter(ch);
    if (key >= 0) Window_GetAsyncKeyState(key);
  }
}

}  // namespace

void SetupLive_Start(const SetupRecord& record) {
  g_windowSetup = record;
  g_dialogUp = false;
  std::lock_guard<std::mutex> g(g_handOverLock);
  g_handedOver = false;
}

// DIVERGES(setup-while-reading): the original showed its setup only at the
// start, so a reader had to quit and start again to turn the music off or
// the cross-fade on; F10 shows it over the page, and OK applies it at once.
void SetupLive_Run() {
  if (g_dialogUp || g_quitRequested) return;
  g_dialogUp = true;
  SetupRecord chosen = g_windowSetup;
  int32_t runViewer = g_runViewer;
  g_saveSetup = 0;
  g_setupInDialog = &chosen;
  intptr_t result = Dialog_Run(&DIALOG_1, g_hWnd, SetupDialogProc);
  g_setupInDialog = &g_setup;
  g_runViewer = runViewer;  // Cancel here does not end the reader
  // Save Setup writes the dialog as it closed, as at the start.
  if (g_saveSetup == 1) Setup_SaveRecord(chosen);
  g_saveSetup = 0;
  if (result == IDOK) {
    SetupRecord was = g_windowSetup;
    g_windowSetup = chosen;
    {
      std::lock_guard<std::mutex> g(g_handOverLock);
      g_handOver = chosen;
      g_handedOver = true;
    }
    // The tune index in 64 bits, as at the start; an index outside 0 to 2
    // starts no tune.
    MSX_ApplySetup(chosen.musicOn, int32_t(int64_t(chosen.startTune) - 600), chosen.soundQuality,
                   chosen.startTune != was.startTune);
  }
  ForgetDialogPresses();
  Window_SetFocus(g_hWnd);
  g_dialogUp = false;
}

bool SetupLive_DialogUp() { return g_dialogUp; }

void SetupLive_Take() {
  SetupRecord record;
  {
    std::lock_guard<std::mutex> g(g_handOverLock);
    if (!g_handedOver) return;
    g_handedOver = false;
    record = g_handOver;
  }
  // The cross-fade's copy of the page exists exactly while the setting is
  // on; a fade that was to come is dropped with it.
  if (record.crossFade == 1 && !g_previousPage)
    g_previousPage = static_cast<uint16_t*>(AllocOrDie(kFrameBytes));
  if (record.crossFade != 1 && g_previousPage) {
    g_pageChanged = 0;
    Heap_Free(g_previousPage);
    g_previousPage = nullptr;
  }
  g_setup = record;
}
