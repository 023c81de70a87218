// The scripted dialog service: the shared dialog manager fed from a script
// instead of a desktop.
#include "platform/dialog_memory.h"
#include "platform/dialog_manager.h"
#include "platform/window_core.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

// One scripted input. The kind decides which fields count: a is a virtual key, a control id or an
// x in dialog units, b is the matching y, shift matters only to kKeyDown and inspect only to
// kInspect.
struct Step {
  enum Kind {
    kKeyDown,
    kKeyUp,
    kClickId,
    kClickAt,
    kMouseDown,
    kMouseMove,
    kMouseUp,
    kCloseBox,
    kSystemClose,
    kInspect
  };
  Kind kind;
  int32_t a = 0, b = 0;
  bool shift = false;
  std::function<void(Dialog*)> inspect;
};

// The lock guards the other three members; the scale is kept apart as an atomic.
struct MemoryDialogs {
  std::mutex lock;
  std::deque<Step> script;
  std::vector<DialogMemoryRun> runs;
  bool failNext = false;
};

MemoryDialogs& Mem() {
  static MemoryDialogs* m = new MemoryDialogs;  // never destroyed: used up to the exit
  return *m;
}

// 0 means no scale was set, and Dialog_Run then lays out at 1.
std::atomic<int32_t> g_scale{0};

void Push(Step step) {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().script.push_back(std::move(step));
}

// Takes the step out under the lock, so it is applied with the lock free. An inspect function can
// therefore push further steps, which a held std::mutex would not allow.
bool Pop(Step* step) {
  std::lock_guard<std::mutex> g(Mem().lock);
  if (Mem().script.empty()) return false;
  *step = std::move(Mem().script.front());
  Mem().script.pop_front();
  return true;
}

// The pixel under the middle of the dialog unit (x, y), in the window.
void UnitToPixel(const Dialog& d, int32_t x, int32_t y, int32_t* px, int32_t* py) {
  // A unit is baseX / 4 pixels wide, so its middle lies at (x + 1/2) * baseX / 4, written as (2x +
  // 1) * baseX / 8 to stay in integers. With baseX 6, unit 10 gives 21 * 6 / 8 = 15. Vertically
  // the divisor is 16, as baseY spans 8 units.
  const DialogMetrics& m = d.metrics;
  *px = m.client.left + int32_t((2 * int64_t(x) + 1) * m.baseX / 8);
  *py = m.client.top + int32_t((2 * int64_t(y) + 1) * m.baseY / 16);
}

void Click(Dialog* d, int32_t x, int32_t y) {
  DialogManager_MouseDown(d, x, y);
  DialogManager_MouseUp(d, x, y);
}

void Apply(Dialog* d, const Step& step) {
  int32_t x = 0, y = 0;
  switch (step.kind) {
    case Step::kKeyDown:
      // The key state changes first, so code run by the manager's handling already sees the key as
      // down.
      WindowCore_NoteKey(step.a, true);
      DialogManager_KeyDown(d, step.a, step.shift, false);
      break;
    case Step::kKeyUp:
      WindowCore_NoteKey(step.a, false);
      DialogManager_KeyUp(d, step.a);
      break;
    case Step::kClickId: {
      int32_t i = DialogManager_Find(d, step.a);
      // An unknown id uses up the step without any input.
      if (i >= 0) {
        const DialogRect& r = d->items[size_t(i)].rect;
        Click(d, r.left + r.Width() / 2, r.top + r.Height() / 2);
      }
      break;
    }
    case Step::kClickAt:
      UnitToPixel(*d, step.a, step.b, &x, &y);
      Click(d, x, y);
      break;
    case Step::kMouseDown:
      UnitToPixel(*d, step.a, step.b, &x, &y);
      DialogManager_MouseDown(d, x, y);
      break;
    case Step::kMouseMove:
      UnitToPixel(*d, step.a, step.b, &x, &y);
      DialogManager_MouseMove(d, x, y);
      break;
    case Step::kMouseUp:
      UnitToPixel(*d, step.a, step.b, &x, &y);
      DialogManager_MouseUp(d, x, y);
      break;
    case Step::kCloseBox: {
      const DialogRect& r = d->metrics.closeBox;
      Click(d, r.left + r.Width() / 2, r.top + r.Height() / 2);
      break;
    }
    case Step::kSystemClose: DialogManager_SystemClose(d); break;
    case Step::kInspect:
      // Calling an empty std::function would throw.
      if (step.inspect) step.inspect(d);
      break;
  }
}

Step Make(Step::Kind kind, int32_t a = 0, int32_t b = 0, bool shift = false) {
  Step s;
  s.kind = kind;
  s.a = a;
  s.b = b;
  s.shift = shift;
  return s;
}

}  // namespace

intptr_t Dialog_Run(const DialogResource* resource, void* owner, DialogProc procedure) {
  {
    // The block frees the lock before the dialog runs, since Pop and the final recording take it
    // again. A forced failure works once, uses no script steps and records no run.
    std::lock_guard<std::mutex> g(Mem().lock);
    if (Mem().failNext) {
      Mem().failNext = false;
      return -1;
    }
  }
  int32_t scale = g_scale.load();
  Dialog d;
  if (!DialogManager_Open(&d, resource, owner, procedure, scale > 0 ? scale : 1)) return -1;
  DialogManager_Init(&d);
  bool ranOut = false;
  // Tested before the first Pop, so a dialog that ended during Init leaves the script untouched.
  while (!d.ended) {
    Step step;
    if (!Pop(&step)) {
      ranOut = true;
      break;
    }
    Apply(&d, step);
  }
  DialogMemoryRun run;
  run.name = resource->name ? resource->name : "";
  run.owner = owner;
  run.result = d.ended ? d.result : -1;
  run.ranOut = ranOut;
  for (const DialogItem& item : d.items)
    if (item.control->kind == DIALOG_AUTOCHECKBOX || item.control->kind == DIALOG_AUTORADIOBUTTON)
      run.checks.push_back({item.control->id, item.checked});
  run.focusId = Dialog_FocusId(&d);
  run.width = d.metrics.windowWidth;
  run.height = d.metrics.windowHeight;
  // The painter writes width x height words without a gap, so the buffer gets its full size first.
  run.picture.assign(size_t(run.width) * size_t(run.height), 0);
  // Must come before the release, because drawing uses the dialog's fonts and text context.
  DialogPaint_Draw(&d, run.picture.data());
  DialogManager_Release(&d);
  // Runs are listed in the order they finish.
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().runs.push_back(run);
  return run.result;
}

// A negative scale is stored as 0. A dialog already running keeps the scale it was opened with.
void Dialog_SetScale(int32_t scale) { g_scale.store(scale < 0 ? 0 : scale); }

// Also drops the scale set with Dialog_SetScale.
void DialogMemory_Reset() {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().script.clear();
  Mem().runs.clear();
  Mem().failNext = false;
  g_scale.store(0);
}

// These are two steps: if the press ends the dialog, the release stays in the script and goes to
// the next one. A click is a single step and leaves nothing behind.
void DialogMemory_PushKey(int32_t virtualKey, bool shift) {
  DialogMemory_PushKeyDown(virtualKey, shift);
  DialogMemory_PushKeyUp(virtualKey);
}

void DialogMemory_PushKeyDown(int32_t virtualKey, bool shift) {
  Push(Make(Step::kKeyDown, virtualKey, 0, shift));
}

void DialogMemory_PushKeyUp(int32_t virtualKey) { Push(Make(Step::kKeyUp, virtualKey)); }
void DialogMemory_PushClick(int32_t controlId) { Push(Make(Step::kClickId, controlId)); }
void DialogMemory_PushClickAt(int32_t x, int32_t y) { Push(Make(Step::kClickAt, x, y)); }
void DialogMemory_PushMouseDown(int32_t x, int32_t y) { Push(Make(Step::kMouseDown, x, y)); }
void DialogMemory_PushMouseMove(int32_t x, int32_t y) { Push(Make(Step::kMouseMove, x, y)); }
void DialogMemory_PushMouseUp(int32_t x, int32_t y) { Push(Make(Step::kMouseUp, x, y)); }
void DialogMemory_PushCloseBox() { Push(Make(Step::kCloseBox)); }
void DialogMemory_PushSystemClose() { Push(Make(Step::kSystemClose)); }

void DialogMemory_PushInspect(std::function<void(Dialog*)> fn) {
  Step s = Make(Step::kInspect);
  s.inspect = std::move(fn);
  Push(std::move(s));
}

size_t DialogMemory_ScriptLeft() {
  std::lock_guard<std::mutex> g(Mem().lock);
  return Mem().script.size();
}

void DialogMemory_FailNextRun() {
  std::lock_guard<std::mutex> g(Mem().lock);
  Mem().failNext = true;
}

// Gives a copy, pictures included, which later runs or a reset do not change.
std::vector<DialogMemoryRun> DialogMemory_Runs() {
  std::lock_guard<std::mutex> g(Mem().lock);
  return Mem().runs;
}
