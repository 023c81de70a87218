// The modal dialog service: a dialog described by a resource table
// (controls, texts, positions in dialog units, groups, tab stops), run
// modally with a dialog procedure that gets an init message and a command
// message per control action, and the check states the procedure reads and
// sets, under the names the setup dialog's procedure calls.
//
// Backends: dialog_real.cpp draws the dialog in its own SDL window through
// the text service; dialog_memory.cpp takes scripted clicks and keys
// (dialog_memory.h). What a key or a click does (focus, tab order, groups,
// the default command, hit-testing) is dialog_manager.cpp, and how it looks
// is dialog_paint.cpp; both backends share them, so that the memory backend
// behaves exactly as the one on the screen.
//
// Dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical one an eighth of its height.
#pragma once

#include "platform/window_service.h"

#include <cstdint>

// --- The resource table ------------------------------------------------------------

enum DialogControlKind {
  DIALOG_AUTOCHECKBOX,     // a check box that toggles itself when clicked
  DIALOG_AUTORADIOBUTTON,  // a radio button that checks itself and clears its group's others
  DIALOG_PUSHBUTTON,
  DIALOG_DEFPUSHBUTTON,  // the push button Enter presses when no other has the focus
  DIALOG_LTEXT,          // static text, left-aligned, wrapped at word breaks
  DIALOG_GROUPBOX,       // an etched frame with its text in the top edge
};

// Style bits of a control.
constexpr uint32_t DIALOG_VISIBLE = 0x1;
constexpr uint32_t DIALOG_GROUP = 0x2;    // starts a new group (the first control always does)
constexpr uint32_t DIALOG_TABSTOP = 0x4;  // Tab and Shift+Tab stop here
constexpr uint32_t DIALOG_DISABLED = 0x8;

// Style bits of the dialog itself (DIALOG_VISIBLE too).
constexpr uint32_t DIALOG_CAPTION = 0x10;     // a title bar with the caption
constexpr uint32_t DIALOG_SYSMENU = 0x20;     // a close box in the title bar
constexpr uint32_t DIALOG_MODALFRAME = 0x40;  // the raised frame of a dialog
constexpr uint32_t DIALOG_SETFONT = 0x80;     // fontName and pointSize are the dialog's font

struct DialogControl {
  int32_t id;
  DialogControlKind kind;
  const char* text;
  int16_t x, y, cx, cy;  // dialog units, from the client area's top-left
  uint32_t style;
};

struct DialogResource {
  const char* name;
  const char* caption;
  const char* fontName;  // with DIALOG_SETFONT; else the system's dialog font
  int32_t pointSize;
  int16_t x, y, cx, cy;  // the position from the owner's top-left, the client size
  uint32_t style;
  const DialogControl* controls;  // in resource order: the tab and group order
  int32_t controlCount;
};

// --- Running a dialog ----------------------------------------------------------------

constexpr uint32_t WM_INITDIALOG = 0x0110;  // before the dialog is shown
constexpr uint32_t WM_COMMAND = 0x0111;     // wParam low word: the control id

constexpr int32_t IDOK = 1;      // Enter when no push button has the focus and none is default
constexpr int32_t IDCANCEL = 2;  // Esc, the close box, Alt+F4, SIGINT and SIGTERM

constexpr uint32_t BST_UNCHECKED = 0;
constexpr uint32_t BST_CHECKED = 1;

struct Dialog;  // a dialog that is up

// The procedure gets WM_INITDIALOG once (a non-zero result puts the focus on
// the first tab stop; zero leaves no control with the focus) and WM_COMMAND
// with wParam = the control's id for every click, Space or Enter on a push
// button, check box or radio button, after an automatic button changed its
// own check, and for Enter and Esc (IDOK or the default button's id,
// IDCANCEL). Other results are ignored.
using DialogProc = intptr_t (*)(Dialog* dialog, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

// Runs the dialog modally: owner (a window of the window service, may be
// null) gets no input meanwhile and places the dialog; returns the result
// given to EndDialog once the procedure has returned from the message that
// called it. -1 when the dialog cannot be shown (no display, no font).
intptr_t Dialog_Run(const DialogResource* resource, void* owner, DialogProc procedure);

// Ends the dialog with result, after the message being handled.
void EndDialog(Dialog* dialog, intptr_t result);

// The check state of the first control with the id: BST_CHECKED or
// BST_UNCHECKED (also for an id that names no control).
uint32_t IsDlgButtonChecked(Dialog* dialog, int32_t id);
// Sets it; no other button changes. Nothing for an id that names no button.
void CheckDlgButton(Dialog* dialog, int32_t id, uint32_t check);
// Clears every button whose id is first..last, then checks the one whose id
// is check (none when no button has that id).
void CheckRadioButton(Dialog* dialog, int32_t first, int32_t last, int32_t check);

// The id of the control with the keyboard focus; 0 when none has it.
int32_t Dialog_FocusId(Dialog* dialog);

// The scale at which the real backend draws dialogs: 1 at 96 dots an inch,
// 2 for twice the size; 0 (the default) takes the whole scale at which the
// owner window shows the 640 x 480 frame (at most the one that fits the
// screen), so the dialog grows with the picture.
void Dialog_SetScale(int32_t scale);
