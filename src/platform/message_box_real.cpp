// The message box in a process of its own (message_box_real.h): a dialog
// of the dialog service laid out for the text, centred on the screen, and
// SDL's own X11 box where no font can be made.
#include "platform/message_box_real.h"

#include "platform/dialog_manager.h"
#include "platform/sdl_loop_real.h"

#include <limits.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int32_t kMargin = 10;       // dialog units around the text
constexpr int32_t kTextWidth = 220;   // the widest text, in dialog units
constexpr int32_t kButtonWidth = 50;  // OK
constexpr int32_t kButtonHeight = 14;

intptr_t BoxProc(Dialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) return 1;  // the focus on OK
  if (message == WM_COMMAND) {
    int32_t id = int32_t(wParam & 0xFFFF);
    if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
  }
  return 0;
}

// The lines the dialog's static text breaks text into at width pixels, as
// it draws them.
int32_t LinesAt(Dialog* d, const char* text, int32_t width) {
  Text_SelectFont(d->text, d->font);
  int32_t lines = 0;
  for (const char* p = text; *p; lines++) {
    const char* end = p;
    const char* fit = nullptr;
    for (;;) {
      const char* next = end;
      while (*next && *next != ' ') next++;
      int32_t cx = 0, cy = 0;
      Text_GetExtent(d->text, p, int32_t(next - p), &cx, &cy);
      if (cx > width && fit) break;
      fit = next;
      if (!*next) break;
      end = next + 1;
    }
    p = *fit ? fit + 1 : fit;
  }
  return std::max(lines, 1);
}

// Every process forked while this is set is killed with its parent thread.
void KillWithParent() { prctl(PR_SET_PDEATHSIG, SIGKILL); }

}  // namespace

void MessageBoxReal_KillChildrenWithParent() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, KillWithParent); });
}

bool MessageBoxReal_Run(const char* caption, const char* text) {
  if (!caption) caption = "";
  if (!text) text = "";
  // SDL's box forks once more; that process goes with this one too.
  MessageBoxReal_KillChildrenWithParent();
  // The static text breaks lines at spaces only.
  std::string flat = text;
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  std::replace(flat.begin(), flat.end(), '\r', ' ');

  if (SdlLoop_Start()) {
    // Offscreen or dummy drivers, asked for by name, have nobody to read
    // the box and nothing to close it with.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
      return false;
    DialogControl controls[2] = {
        {-1, DIALOG_LTEXT, flat.c_str(), kMargin, kMargin, kTextWidth, 8, DIALOG_VISIBLE},
        {IDOK, DIALOG_DEFPUSHBUTTON, "OK", 0, 0, kButtonWidth, kButtonHeight,
         DIALOG_VISIBLE | DIALOG_TABSTOP | DIALOG_GROUP},
    };
    DialogResource box = {"MESSAGEBOX",
                          caption,
                          nullptr,
                          0,
                          0,
                          0,
                          int16_t(2 * kMargin + kTextWidth),
                          0,
                          DIALOG_VISIBLE | DIALOG_CAPTION | DIALOG_SYSMENU | DIALOG_MODALFRAME,
                          controls,
                          2};
    // Laid out once to measure: the text's lines and the dialog's size in
    // pixels give its height and the place that centres it.
    Dialog probe;
    SDL_Rect screen{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &screen);
    int32_t scale = std::max(1, (screen.h + 540) / 1080);
    if (DialogManager_Open(&probe, &box, nullptr, BoxProc, scale)) {
      int32_t textPixels = DialogManager_MapRect(probe.metrics, 0, 0, kTextWidth, 0).Width();
      int32_t lines = LinesAt(&probe, flat.c_str(), textPixels);
      DialogManager_Release(&probe);
      controls[0].cy = int16_t(8 * lines);
      controls[1].x = int16_t(kMargin + (kTextWidth - kButtonWidth) / 2);
      controls[1].y = int16_t(kMargin + 8 * lines + 8);
      box.cy = int16_t(controls[1].y + kButtonHeight + kMargin);
      Dialog sized;
      if (DialogManager_Open(&sized, &box, nullptr, BoxProc, scale)) {
        // Place() puts the window at the position's pixels from the
        // screen's top-left.
        int32_t x = (screen.w - sized.metrics.windowWidth) / 2;
        int32_t y = (screen.h - sized.metrics.windowHeight) / 2;
        box.x = int16_t(std::max(0, x) * 4 / std::max(1, sized.metrics.baseX));
        box.y = int16_t(std::max(0, y) * 8 / std::max(1, sized.metrics.baseY));
        DialogManager_Release(&sized);
      }
      if (Dialog_Run(&box, nullptr, BoxProc) != -1) return true;
    }
  }
  // No font for the dialog (or no display for SDL's video): SDL's own box,
  // drawn with the X server's fonts, where there is a server to ask.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
}

const char* MessageBoxReal_HelperPath() {
  static std::string path = [] {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::string();
    self[n] = 0;
    std::string dir(self);
    dir.erase(dir.rfind('/') + 1);
    for (const char* where : {"", "../libexec/tavrik/"}) {
      std::string candidate = dir + where + "tavrik-message-box";
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
  }();
  return path.empty() ? nullptr : path.c_str();
}
