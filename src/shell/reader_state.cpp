// Reader_ResetState: every global a run of the reader changes, set back to
// the value a new process gives it.
#include "shell/reader_state.h"

#include <cstring>

#include "base/input.h"
#include "base/notice.h"
#include "document/document.h"
#include "document/document_links.h"
#include "document/document_rows.h"
#include "document/text_utf8.h"
#include "shell/address_confirm.h"
#include "shell/compose.h"
#include "shell/finder.h"
#include "shell/overlay.h"
#include "shell/read_aloud.h"
#include "shell/setup.h"
#include "shell/transitions.h"
#include "shell/viewer.h"
#include "shell/winmain.h"
#include "sound/cdaudio.h"
#include "sound/music.h"
#include "sound/speech_duck.h"
#include "sound/volume.h"

// Writes first values straight into globals owned by many modules, and calls a module's own reset
// for the notice, the finder, the address question and the volume. Pointers are dropped here, so
// the earlier run's teardown has to come first or its objects can no longer be reached. A global
// newly changed by a run needs a line here too, or its old value leaks into the next one.
void Reader_ResetState() {
  InputState.mouseX = 0;
  InputState.mouseY = 0;
  InputState.buttons = 0;
  InputState.key = 0;
  g_quitRequested = 0;
  g_lastPress.x = 0;
  g_lastPress.y = 0;
  g_lastPress.buttons = 0;
  g_lastPress.count = 0;
  g_lastPress.messages = 0;
  g_lastPress.pressMessages = 0;
  g_lastPress.taken = 0;
  g_cursorRequest = CURSOR_NONE;
  g_hDC = nullptr;
  Notice_Clear();
  Finder_Reset();
  g_leftPresses = 0;
  g_wheelTurn = 0;
  g_keyShifted = 0;
  g_skipCover = 0;
  g_skipClosing = 0;
  g_overlayClock = 0;

  g_setup = {};
  g_runViewer = 0;
  g_saveSetup = 0;
  g_setupInDialog = &g_setup;
  g_exportCounter = 0;
  g_exportUtf8 = 0;

  std::memset(g_pendingDocument, 0, sizeof g_pendingDocument);
  g_openPending = 0;
  g_confirmAddresses = 0;
  std::memset(g_pendingAddress, 0, sizeof g_pendingAddress);
  g_addressPending = 0;
  AddressConfirm_Close();
  g_pageChanged = 0;
  g_previousPage = nullptr;
  g_document = nullptr;
  std::memset(g_history, 0, sizeof g_history);
  // Index 0 would name a slot of the array just cleared, so an empty history is -1.
  g_historyTop = -1;

  g_pointerX = 0;
  g_pointerY = 0;
  std::memset(g_hoverTarget, 0, sizeof g_hoverTarget);
  g_selectedFont = nullptr;
  g_justifyExtra = 0;

  g_musicActive = 0;
  g_highQuality = 0;
  g_musicFlags = 0;
  g_currentTune = 0;
  g_musicHandle = 0;
  g_musicOutputKept = 0;
  g_cdReady = 0;
  g_cdTrack = 0;
  for (int32_t& entry : g_cdTrackTable) entry = 0;
  g_cdTableValid = 0;
  g_trayOpen = 0;
  // Set directly, since ReadAloud_Stop would also call the speech service. g_readAloudName can
  // stay stale because it is compared only while this pointer is set.
  g_readAloudDocument = nullptr;
  g_musicDucked = 0;
  Volume_Reset();
}
