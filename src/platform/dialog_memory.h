// Controls of the scripted dialog service. The script's items go, in order,
// to the dialogs that are run; a dialog handles one item at a time until it
// ends. Positions are in dialog units from the client area's top-left, so a
// script reads like the resource table. The dialog is laid out and drawn
// exactly as the real backend does at scale 1 (or the scale set with
// Dialog_SetScale).
#pragma once

#include "platform/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An empty script, nothing recorded, the next run not failing.
void DialogMemory_Reset();

// --- The script ----------------------------------------------------------------------
// A key pressed and released (Shift held with it when shift is true). The
// asynchronous key state of the window service follows it.
void DialogMemory_PushKey(int32_t virtualKey, bool shift = false);
void DialogMemory_PushKeyDown(int32_t virtualKey, bool shift = false);
void DialogMemory_PushKeyUp(int32_t virtualKey);
// A left click in the middle of the first control with the id.
void DialogMemory_PushClick(int32_t controlId);
// A left click, press, move or release at (x, y) in dialog units.
void DialogMemory_PushClickAt(int32_t x, int32_t y);
void DialogMemory_PushMouseDown(int32_t x, int32_t y);
void DialogMemory_PushMouseMove(int32_t x, int32_t y);
void DialogMemory_PushMouseUp(int32_t x, int32_t y);
// A click on the title bar's close box.
void DialogMemory_PushCloseBox();
// The desktop's close command, or SIGINT / SIGTERM, while the dialog is up.
void DialogMemory_PushSystemClose();
// Runs fn with the dialog that is up, between two items (for a look at the
// focus or a check state in the middle of a script).
void DialogMemory_PushInspect(std::function<void(Dialog*)> fn);
size_t DialogMemory_ScriptLeft();

// The next Dialog_Run gives -1 at once, as without a display.
void DialogMemory_FailNextRun();

// --- What was recorded ------------------------------------------------------------------
struct DialogMemoryRun {
  std::string name;  // the resource's name
  void* owner;
  intptr_t result;  // what Dialog_Run gave
  bool ranOut;      // the script ended before the dialog did (the result is then -1)
  // Every check box's and radio button's id and check when the dialog ended.
  std::vector<std::pair<int32_t, bool>> checks;
  int32_t focusId;  // the control with the focus then; 0 for none
  // The dialog window as it was drawn when it ended, RGB555.
  int32_t width, height;
  std::vector<uint16_t> picture;
};
std::vector<DialogMemoryRun> DialogMemory_Runs();
