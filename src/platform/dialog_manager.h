// Inside the dialog service: the dialog manager both backends share. It
// lays a resource out in pixels from its font, keeps the controls' states,
// the focus and a button held down, turns keys and clicks into what a
// dialog of its era did with them, and draws the whole dialog window, frame
// and title bar included, into an RGB555 picture (dialog_paint.cpp). No SDL
// here: the backends feed it input in window pixels and show the picture.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include "platform/dialog.h"
#include "platform/text.h"

#include <cstdint>
#include <vector>

struct DialogRect {
  int32_t left, top, right, bottom;  // [left, right) x [top, bottom)
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

// One drawing of a dialog in pixels, at a scale (1 at 96 dots an inch).
struct DialogMetrics {
  int32_t scale;
  int32_t baseX;  // the font's average character width: 4 horizontal dialog units
  int32_t baseY;  // the font's height: 8 vertical dialog units
  int32_t frame;  // width of the window's frame
  int32_t windowWidth, windowHeight;
  DialogRect client;    // the client area, in window pixels
  DialogRect caption;   // the title bar; empty without one
  DialogRect closeBox;  // in the title bar; empty without a close box
};

struct DialogItem {
  const DialogControl* control;
  DialogRect rect;  // in window pixels
  int32_t group;    // index of the first control of its group
  bool checked;
};

struct Dialog {
  const DialogResource* resource = nullptr;
  DialogProc procedure = nullptr;
  void* owner = nullptr;
  DialogMetrics metrics{};
  TextFont* font = nullptr;         // the dialog's font
  TextFont* captionFont = nullptr;  // its bold form, for the title
  TextContext* text = nullptr;      // measures and draws with them
  std::vector<DialogItem> items;
  int32_t focus = -1;    // the item with the keyboard focus
  int32_t pressed = -1;  // the button held down by the mouse or Space
  bool pressedByKey = false;
  bool pressedInside = false;  // the mouse is still over the held button
  bool closePressed = false;   // the close box is held down
  bool closeInside = false;
  bool active = true;  // has the keyboard: the title bar in its active colours
  bool ended = false;
  intptr_t result = 0;
  bool dirty = true;  // to be drawn again
};

// Lays the resource out at scale and makes its fonts; false (nothing to
// release) when the font cannot be made.
bool DialogManager_Open(Dialog* dialog, const DialogResource* resource, void* owner,
                        DialogProc procedure, int32_t scale);
// WM_INITDIALOG, and the focus it asks for.
void DialogManager_Init(Dialog* dialog);
void DialogManager_Release(Dialog* dialog);

// Input, in window pixels. Keys are virtual keys.
void DialogManager_KeyDown(Dialog* dialog, int32_t virtualKey, bool shift, bool alt);
void DialogManager_KeyUp(Dialog* dialog, int32_t virtualKey);
void DialogManager_MouseDown(Dialog* dialog, int32_t x, int32_t y);
void DialogManager_MouseMove(Dialog* dialog, int32_t x, int32_t y);
void DialogManager_MouseUp(Dialog* dialog, int32_t x, int32_t y);
// The close box, the desktop's close command or a signal: IDCANCEL.
void DialogManager_SystemClose(Dialog* dialog);
void DialogManager_SetActive(Dialog* dialog, bool active);

// The pixel rectangle, in the window, of a rectangle in dialog units.
DialogRect DialogManager_MapRect(const DialogMetrics& metrics, int32_t x, int32_t y, int32_t cx,
                                 int32_t cy);
// The item a click at (x, y) goes to: a visible, enabled button; -1 for none.
int32_t DialogManager_HitTest(const Dialog* dialog, int32_t x, int32_t y);
// The first item with the id; -1 for none.
int32_t DialogManager_Find(const Dialog* dialog, int32_t id);

// Draws the whole window, metrics.windowWidth x metrics.windowHeight RGB555
// words, rows top to bottom with no gap.
void DialogPaint_Draw(Dialog* dialog, uint16_t* pixels);
