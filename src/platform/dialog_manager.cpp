// The dialog manager: layout in dialog units, focus and tab order, groups,
// automatic check boxes and radio buttons, the default command, clicks and
// keys, the procedure's messages, and the check-state calls. Shared by the
// real and the memory backend.
#include "platform/dialog_manager.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsButton(DialogControlKind k) {
  return k == DIALOG_AUTOCHECKBOX || k == DIALOG_AUTORADIOBUTTON || k == DIALOG_PUSHBUTTON ||
         k == DIALOG_DEFPUSHBUTTON;
}

bool IsPush(DialogControlKind k) { return k == DIALOG_PUSHBUTTON || k == DIALOG_DEFPUSHBUTTON; }

// Static text and group boxes never take the focus or a click.
bool CanFocus(const DialogItem& item) {
  // Hidden and disabled buttons are left out too. Focus moves, hit-testing and the search for the
  // default button all rely on this test.
  uint32_t s = item.control->style;
  return IsButton(item.control->kind) && (s & DIALOG_VISIBLE) && !(s & DIALOG_DISABLED);
}

// a * b / c rounded to the nearest, as the conversions of the era did.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  // The product is taken in 64 bits so that it can't overflow. Half the divisor is added away from
  // zero, as division cuts towards zero: 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 * 6 / 4 gives
  // -11.
  int64_t p = int64_t(a) * b;
  return int32_t(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

intptr_t Send(Dialog* d, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Without a procedure the result is 0, which DialogManager_Init takes as no focus wanted.
  return d->procedure ? d->procedure(d, message, wParam, lParam) : 0;
}

// The id fills the low word only, so a negative id arrives as its low 16 bits: -1 as 0xFFFF.
void Command(Dialog* d, int32_t id) { Send(d, WM_COMMAND, uintptr_t(uint32_t(id) & 0xFFFF), 0); }

void SetFocus(Dialog* d, int32_t index) {
  if (d->focus == index) return;
  d->focus = index;
  d->dirty = true;
}

// What a click on a button does: the automatic ones change their own check
// first, then the procedure hears of it.
void Activate(Dialog* d, int32_t index) {
  DialogItem& item = d->items[size_t(index)];
  if (item.control->kind == DIALOG_AUTOCHECKBOX) {
    item.checked = !item.checked;
  } else if (item.control->kind == DIALOG_AUTORADIOBUTTON) {
    // Clears the whole group, this button included, then sets this one below. Check boxes and push
    // buttons of the group are left alone.
    for (DialogItem& other : d->items)
      if (other.group == item.group && other.control->kind == DIALOG_AUTORADIOBUTTON)
        other.checked = false;
    item.checked = true;
  }
  d->dirty = true;
  // Comes last, so that a procedure calling IsDlgButtonChecked from WM_COMMAND reads the new
  // state.
  Command(d, item.control->id);
}

// The next (or previous) tab stop after the focus, round the dialog.
int32_t NextTabStop(const Dialog* d, bool backwards) {
  int32_t n = int32_t(d->items.size());
  if (n == 0) return -1;
  // With no focus the search starts one step outside: from n - 1 forwards, so the first step lands
  // on 0, or from 0 backwards, so it lands on n - 1.
  int32_t start = d->focus >= 0 ? d->focus : (backwards ? 0 : n - 1);
  // The n-th step comes back to the start, so a lone tab stop finds itself.
  for (int32_t step = 1; step <= n; step++) {
    // The remainder of a negative number is not positive in C++, hence the added n: with 5 items,
    // one step back from 0 is (-1 + 5) % 5 = 4.
    int32_t i = ((start + (backwards ? -step : step)) % n + n) % n;
    const DialogItem& item = d->items[size_t(i)];
    if (CanFocus(item) && (item.control->style & DIALOG_TABSTOP)) return i;
  }
  return -1;
}

// The next (or previous) control of the focus's own group, round the group.
int32_t NextInGroup(const Dialog* d, bool backwards) {
  if (d->focus < 0) return -1;
  int32_t group = d->items[size_t(d->focus)].group;
  std::vector<int32_t> members;
  for (int32_t i = 0; i < int32_t(d->items.size()); i++)
    if (d->items[size_t(i)].group == group && CanFocus(d->items[size_t(i)])) members.push_back(i);
  auto at = std::find(members.begin(), members.end(), d->focus);
  // A control alone in its group gives -1, so an arrow key doesn't activate a lone radio button
  // again.
  if (at == members.end() || members.size() < 2) return -1;
  size_t k = size_t(at - members.begin());
  size_t m = members.size();
  // m is added before the 1 is taken off, because k is unsigned and would wrap at 0.
  return members[backwards ? (k + m - 1) % m : (k + 1) % m];
}

void Release(Dialog* d) {
  // Drops a press without activating anything. Callers that still need the pressed index copy it
  // first. A press on the close box is kept separately and isn't touched here.
  if (d->pressed >= 0) d->dirty = true;
  d->pressed = -1;
  d->pressedByKey = false;
  d->pressedInside = false;
}

void LayOut(Dialog* d) {
  DialogMetrics& m = d->metrics;
  const DialogResource* r = d->resource;
  // Needs scale, baseX and baseY set. Frame and title bar are multiplied by the scale here; the
  // client area isn't, because the base units come from a font that is already scaled.
  int32_t s = m.scale;
  bool modal = r->style & DIALOG_MODALFRAME;
  m.frame = (modal ? 3 : 1) * s;
  // A title bar of 18 pixels and the 1-pixel line under it.
  int32_t captionHeight = (r->style & DIALOG_CAPTION) ? 19 * s : 0;
  int32_t clientWidth = MulDiv(r->cx, m.baseX, 4);
  int32_t clientHeight = MulDiv(r->cy, m.baseY, 8);
  // In window pixels, frame and title bar included. At scale 1 with a modal frame and a caption,
  // the client area begins at 3 + 19 = 22. It must be set before the items are mapped, as their
  // rectangles start from it.
  m.client = {m.frame, m.frame + captionHeight, m.frame + clientWidth,
              m.frame + captionHeight + clientHeight};
  m.windowWidth = clientWidth + 2 * m.frame;
  m.windowHeight = clientHeight + captionHeight + 2 * m.frame;
  m.caption = captionHeight
                  ? DialogRect{m.frame, m.frame, m.windowWidth - m.frame, m.frame + 18 * s}
                  : DialogRect{0, 0, 0, 0};
  if (captionHeight && (r->style & DIALOG_SYSMENU)) {
    int32_t right = m.caption.right - 2 * s;
    int32_t top = m.caption.top + 2 * s;
    // 16 by 14 pixels at scale 1, set 2 pixels in from the top and right of the title bar.
    m.closeBox = {right - 16 * s, top, right, top + 14 * s};
  } else {
    m.closeBox = {0, 0, 0, 0};
  }
  d->items.clear();
  int32_t group = 0;
  for (int32_t i = 0; i < r->controlCount; i++) {
    const DialogControl& c = r->controls[i];
    // A group goes by the index of its first control: with six controls and DIALOG_GROUP on number
    // 3, the groups are 0, 0, 0, 3, 3, 3.
    if (i == 0 || (c.style & DIALOG_GROUP)) group = i;
    // The item keeps a pointer into the resource's table, so the table must live as long as the
    // dialog.
    d->items.push_back({&c, DialogManager_MapRect(m, c.x, c.y, c.cx, c.cy), group, false});
  }
}

}  // namespace

DialogRect DialogManager_MapRect(const DialogMetrics& m, int32_t x, int32_t y, int32_t cx,
                                 int32_t cy) {
  int32_t left = m.client.left + MulDiv(x, m.baseX, 4);
  int32_t top = m.client.top + MulDiv(y, m.baseY, 8);
  // The size is converted by itself and added to the corner, so controls of equal size get equal
  // pixels wherever they stand. With baseX 7, x = 10 gives 18 and cx = 50 gives 88.
  return {left, top, left + MulDiv(cx, m.baseX, 4), top + MulDiv(cy, m.baseY, 8)};
}

bool DialogManager_Open(Dialog* d, const DialogResource* resource, void* owner,
                        DialogProc procedure, int32_t scale) {
  if (!resource || scale < 1) return false;
  d->resource = resource;
  d->owner = owner;
  d->procedure = procedure;
  d->metrics.scale = scale;
  // The resource's font is used only if flag, name and a positive size are all there; otherwise
  // face and size both fall back. 8 points give (8 * 96 + 36) / 72 = 11, passed as -11 because a
  // negative height asks for the em.
  bool own = (resource->style & DIALOG_SETFONT) && resource->fontName && resource->pointSize > 0;
  const char* face = own ? resource->fontName : "MS Sans Serif";
  int32_t points = own ? resource->pointSize : 8;
  // The font's em in pixels at 96 dots an inch, as the dialog manager asked
  // for it; a larger scale asks for that cell height times the scale, so
  // that the whole dialog grows by the same factor.
  int32_t height = -MulDiv(points, 96, 72);
  if (scale > 1) {
    // Made only to measure the cell at scale 1. A cell of 13 pixels at scale 2 asks for a height
    // of 26, positive because it now means the cell. If no cell height is reported, the unscaled
    // height stays.
    TextFont* probe = Text_CreateFont(height, 0, 400, 0, 0, face);
    TextFontInfo info;
    Text_GetFontInfo(probe, &info);
    Text_DeleteFont(probe);
    if (info.cellHeight > 0) height = info.cellHeight * scale;
  }
  d->font = Text_CreateFont(height, 0, 400, 0, 0, face);
  d->captionFont = Text_CreateFont(height, 0, 700, 0, 0, face);
  d->text = Text_CreateContext();
  // Whatever was created before the failure is given back through DialogManager_Release.
  if (!d->font || !d->captionFont || !d->text) {
    DialogManager_Release(d);
    return false;
  }
  // The average width is that of the 52 letters, rounded, as the dialog
  // units of the era were reckoned; the height is the font's cell.
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Text_SelectFont(d->text, d->font);
  int32_t cx = 0, cy = 0;
  Text_GetExtent(d->text, kLetters, 52, &cx, &cy);
  // cx / 52 rounded, in two whole-number steps: a width of 338 gives 338 / 26 = 13, then (13 + 1)
  // / 2 = 7. At least 1, so that the dialog doesn't shrink to nothing.
  d->metrics.baseX = std::max(1, (cx / 26 + 1) / 2);
  d->metrics.baseY = std::max(1, cy);
  // Last, because it needs the scale and both base units.
  LayOut(d);
  return true;
}

void DialogManager_Init(Dialog* d) {
  // If the dialog has no usable tab stop, NextTabStop gives -1 and no control gets the focus.
  if (Send(d, WM_INITDIALOG, uintptr_t(0), 0) != 0) SetFocus(d, NextTabStop(d, false));
  d->dirty = true;
}

void DialogManager_Release(Dialog* d) {
  // The font is taken out of the context before it is deleted. The pointers are cleared at the end
  // so that nothing freed stays reachable through d.
  if (d->text) Text_SelectFont(d->text, nullptr);
  Text_DeleteContext(d->text);
  Text_DeleteFont(d->font);
  Text_DeleteFont(d->captionFont);
  d->text = nullptr;
  d->font = d->captionFont = nullptr;
}

int32_t DialogManager_HitTest(const Dialog* d, int32_t x, int32_t y) {
  // Where controls overlap, the first in resource order wins. A group box is skipped and so
  // doesn't hide the buttons inside it.
  for (int32_t i = 0; i < int32_t(d->items.size()); i++)
    if (CanFocus(d->items[size_t(i)]) && d->items[size_t(i)].rect.Contains(x, y)) return i;
  return -1;
}

int32_t DialogManager_Find(const Dialog* d, int32_t id) {
  // Finds controls of any kind, static text too; with a repeated id, the first one.
  for (int32_t i = 0; i < int32_t(d->items.size()); i++)
    if (d->items[size_t(i)].control->id == id) return i;
  return -1;
}

void DialogManager_KeyDown(Dialog* d, int32_t key, bool shift, bool alt) {
  // With Alt held, keys other than F4 are swallowed and don't reach the dialog's own handling.
  if (alt) {
    if (key == VK_F4) DialogManager_SystemClose(d);
    return;
  }
  switch (key) {
    case VK_TAB: {
      // Drops a held press first, so letting go of Space after Tab activates nothing.
      Release(d);
      int32_t next = NextTabStop(d, shift);
      if (next >= 0) SetFocus(d, next);
      return;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      int32_t next = NextInGroup(d, key == VK_LEFT || key == VK_UP);
      if (next < 0) return;
      Release(d);
      // The focus moves before Activate, so the procedure already sees it on the new button. Check
      // boxes and push buttons reached this way only get the focus.
      SetFocus(d, next);
      // An automatic radio button reached with the arrows checks itself.
      if (d->items[size_t(next)].control->kind == DIALOG_AUTORADIOBUTTON) Activate(d, next);
      return;
    }
    case VK_SPACE:
      // Space only presses; DialogManager_KeyUp activates. Key repeats and a Space during a mouse
      // press find pressed set and do nothing.
      if (d->focus >= 0 && d->pressed < 0) {
        d->pressed = d->focus;
        d->pressedByKey = true;
        d->pressedInside = true;
        d->dirty = true;
      }
      return;
    case VK_RETURN: {
      // Push buttons have no check to change, so Enter sends the command at once. On a check box
      // or radio button it goes on to the default button.
      if (d->focus >= 0 && IsPush(d->items[size_t(d->focus)].control->kind)) {
        Command(d, d->items[size_t(d->focus)].control->id);
        return;
      }
      int32_t id = IDOK;
      // With several usable default buttons the last one is taken; with none, IDOK stays.
      for (const DialogItem& item : d->items)
        if (item.control->kind == DIALOG_DEFPUSHBUTTON && CanFocus(item)) id = item.control->id;
      Command(d, id);
      return;
    }
    case VK_ESCAPE: Command(d, IDCANCEL); return;
    default: return;
  }
}

void DialogManager_KeyUp(Dialog* d, int32_t key) {
  if (key != VK_SPACE || !d->pressedByKey) return;
  // Copied first, as Release sets pressed to -1.
  int32_t index = d->pressed;
  Release(d);
  if (index >= 0 && index == d->focus) Activate(d, index);
}

void DialogManager_MouseDown(Dialog* d, int32_t x, int32_t y) {
  // One press at a time: a click during a held Space or another press is ignored.
  if (d->pressed >= 0 || d->closePressed) return;
  if (d->metrics.closeBox.Contains(x, y)) {
    d->closePressed = d->closeInside = true;
    d->dirty = true;
    return;
  }
  int32_t index = DialogManager_HitTest(d, x, y);
  if (index < 0) return;
  // The focus moves when the button goes down, the command follows when it comes up. A click that
  // hits no control leaves the focus alone.
  SetFocus(d, index);
  d->pressed = index;
  d->pressedByKey = false;
  d->pressedInside = true;
  d->dirty = true;
}

void DialogManager_MouseMove(Dialog* d, int32_t x, int32_t y) {
  if (d->closePressed) {
    bool inside = d->metrics.closeBox.Contains(x, y);
    if (inside != d->closeInside) d->dirty = true;
    d->closeInside = inside;
  }
  // Dragging off the control lifts it and dragging back presses it again. A press by Space doesn't
  // follow the mouse.
  if (d->pressed >= 0 && !d->pressedByKey) {
    bool inside = d->items[size_t(d->pressed)].rect.Contains(x, y);
    if (inside != d->pressedInside) d->dirty = true;
    d->pressedInside = inside;
  }
}

void DialogManager_MouseUp(Dialog* d, int32_t x, int32_t y) {
  // Brings the inside flags up to the point of release, even if no move was reported there.
  DialogManager_MouseMove(d, x, y);
  if (d->closePressed) {
    bool inside = d->closeInside;
    // Cleared before the command is sent, so the procedure doesn't run with the close box still
    // pressed.
    d->closePressed = d->closeInside = false;
    d->dirty = true;
    if (inside) DialogManager_SystemClose(d);
    return;
  }
  if (d->pressed < 0 || d->pressedByKey) return;
  int32_t index = d->pressed;
  bool inside = d->pressedInside;
  Release(d);
  if (inside) Activate(d, index);
}

// Only asks: the dialog stays up unless the procedure calls EndDialog.
void DialogManager_SystemClose(Dialog* d) { Command(d, IDCANCEL); }

void DialogManager_SetActive(Dialog* d, bool active) {
  if (d->active == active) return;
  d->active = active;
  // The release of the key or mouse button may go to another window, so a held press is dropped.
  if (!active) Release(d);
  d->dirty = true;
}

// --- The calls a dialog procedure makes ---------------------------------------------

void EndDialog(Dialog* d, intptr_t result) {
  if (!d) return;
  // Only notes the end and returns to the procedure. A second call replaces the result.
  d->ended = true;
  d->result = result;
}

uint32_t IsDlgButtonChecked(Dialog* d, int32_t id) {
  if (!d) return BST_UNCHECKED;
  int32_t i = DialogManager_Find(d, id);
  return i >= 0 && d->items[size_t(i)].checked ? BST_CHECKED : BST_UNCHECKED;
}

void CheckDlgButton(Dialog* d, int32_t id, uint32_t check) {
  if (!d) return;
  for (DialogItem& item : d->items) {
    if (item.control->id != id) continue;
    // Only check boxes and radio buttons carry a check.
    if (item.control->kind == DIALOG_AUTOCHECKBOX || item.control->kind == DIALOG_AUTORADIOBUTTON) {
      // Values other than BST_CHECKED clear the check. No WM_COMMAND is sent, so a procedure may
      // call this while handling one.
      item.checked = check == BST_CHECKED;
      d->dirty = true;
    }
    return;
  }
}

void CheckRadioButton(Dialog* d, int32_t first, int32_t last, int32_t check) {
  if (!d) return;
  for (DialogItem& item : d->items) {
    int32_t id = item.control->id;
    // The range goes by id, not by group. With 10 to 12 and check 11, 10 and 12 are cleared and 11
    // is set; a check outside the range leaves all of them clear.
    if (id < first || id > last) continue;
    if (item.control->kind == DIALOG_AUTOCHECKBOX || item.control->kind == DIALOG_AUTORADIOBUTTON)
      item.checked = id == check;
  }
  d->dirty = true;
}

int32_t Dialog_FocusId(Dialog* d) {
  return d && d->focus >= 0 ? d->items[size_t(d->focus)].control->id : 0;
}
