// The dialog service over SDL: the shared dialog manager in a borderless SDL
// window of its own, which draws its frame and title bar itself (the title
// bar drags the window on a desktop that lets it). It is drawn at the whole
// scale the owner, a window of the window service, shows the frame at, and
// centred on the owner's screen; the owner gets no input while it is up.
#include "platform/dialog_manager.h"
#include "platform/sdl_loop_real.h"
#include "platform/window_core.h"
#include "platform/window_real.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

std::atomic<int32_t> g_scale{0};

// The scale set for every dialog, else the owner's picture's: the dialog
// keeps its size beside the magazine's page that it had on a 640 x 480
// screen (the reader asked for its scale, or shows the frame full-screen
// at that whole scale).
int32_t ScaleFor(void* owner) {
  int32_t s = g_scale.load();
  if (s > 0) return s;
  return std::max(1, WindowReal_PictureScale(owner));
}

// The usable part of the screen a dialog goes on.
SDL_Rect Usable(int32_t display) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
    usable = {0, 0, 640, 480};
  return usable;
}

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* p, void* data) {
  const Dialog* d = static_cast<const Dialog*>(data);
  if (d->metrics.caption.Contains(p->x, p->y) && !d->metrics.closeBox.Contains(p->x, p->y))
    return SDL_HITTEST_DRAGGABLE;
  return SDL_HITTEST_NORMAL;
}

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<uint16_t> pixels;

  ~Screen() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) {
      SdlLoop_WindowClosing(window);
      SDL_DestroyWindow(window);
    }
  }

  void Show(Dialog* d) {
    DialogPaint_Draw(d, pixels.data());
    SDL_UpdateTexture(texture, nullptr, pixels.data(), d->metrics.windowWidth * 2);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
};

// Where the dialog goes: the middle of the owner's screen, and on it.
SDL_Point Place(const Dialog& d, const SDL_Rect& usable) {
  // DIVERGES(setup-dialog-centred): the original's dialog sat at its
  // resource's (20, 40) dialog units from the screen's top-left corner, at
  // 96 dots an inch whatever the screen; we centre it on the screen at the
  // picture's scale, because a 407 x 270 box in the corner of a large screen
  // is hard to find and to read.
  int32_t x = usable.x + (usable.w - d.metrics.windowWidth) / 2;
  int32_t y = usable.y + (usable.h - d.metrics.windowHeight) / 2;
  return {std::max(usable.x, x), std::max(usable.y, y)};
}

void HandleEvent(Dialog* d, const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int32_t vk = SdlLoop_VirtualKey(e.key.keysym);
      if (vk < 0) return;
      bool down = e.type == SDL_KEYDOWN;
      WindowCore_NoteKey(vk, down);
      if (down)
        DialogManager_KeyDown(d, vk, (e.key.keysym.mod & KMOD_SHIFT) != 0,
                              (e.key.keysym.mod & KMOD_ALT) != 0);
      else
        DialogManager_KeyUp(d, vk);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return;
      SDL_CaptureMouse(SDL_TRUE);
      DialogManager_MouseDown(d, e.button.x, e.button.y);
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return;
      SDL_CaptureMouse(SDL_FALSE);
      DialogManager_MouseUp(d, e.button.x, e.button.y);
      return;
    case SDL_MOUSEMOTION: DialogManager_MouseMove(d, e.motion.x, e.motion.y); return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: DialogManager_SystemClose(d); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: DialogManager_SetActive(d, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: DialogManager_SetActive(d, false); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: d->dirty = true; break;
        default: break;
      }
      return;
    default: return;
  }
}

}  // namespace

intptr_t Dialog_Run(const DialogResource* resource, void* owner, DialogProc procedure) {
  if (!resource || !SdlLoop_Start()) return -1;
  SDL_Window* ownerWindow = WindowReal_SdlWindow(owner);
  int32_t display = ownerWindow ? std::max(0, SDL_GetWindowDisplayIndex(ownerWindow)) : 0;
  SDL_Rect usable = Usable(display);
  Dialog d;
  // The largest scale up to the owner's at which the dialog fits the screen.
  int32_t scale = ScaleFor(owner);
  if (!DialogManager_Open(&d, resource, owner, procedure, scale)) return -1;
  while (scale > 1 && (d.metrics.windowWidth > usable.w || d.metrics.windowHeight > usable.h)) {
    DialogManager_Release(&d);
    d = Dialog();
    if (!DialogManager_Open(&d, resource, owner, procedure, --scale)) return -1;
  }
  intptr_t result = -1;
  {
    Screen screen;
    SDL_Point at = Place(d, usable);
    screen.window = SDL_CreateWindow(resource->caption ? resource->caption : "", at.x, at.y,
                                     d.metrics.windowWidth, d.metrics.windowHeight,
                                     SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (screen.window)
      screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
    if (screen.renderer)
      screen.texture =
          SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING,
                            d.metrics.windowWidth, d.metrics.windowHeight);
    if (screen.texture) {
      screen.pixels.assign(size_t(d.metrics.windowWidth) * size_t(d.metrics.windowHeight), 0);
      SDL_SetWindowHitTest(screen.window, HitTest, &d);
      uint32_t id = SDL_GetWindowID(screen.window);
      SdlLoop_SetHandler(id, [&d](const SDL_Event& e) { HandleEvent(&d, e); });
      SdlLoop_PushQuitHandler([&d] { DialogManager_SystemClose(&d); });
      SdlLoop_SetModal(id);
      // The procedure prepares the dialog before it is seen.
      DialogManager_Init(&d);
      if (!d.ended) {
        screen.Show(&d);
        SDL_ShowWindow(screen.window);
        SDL_RaiseWindow(screen.window);
        SDL_SetWindowInputFocus(screen.window);
      }
      while (!d.ended) {
        if (d.dirty) screen.Show(&d);
        SdlLoop_Wait(-1);
      }
      result = d.result;
      SDL_CaptureMouse(SDL_FALSE);
      SdlLoop_SetModal(0);
      SdlLoop_PopQuitHandler();
      SdlLoop_SetHandler(id, nullptr);
    }
  }
  DialogManager_Release(&d);
  return result;
}

void Dialog_SetScale(int32_t scale) { g_scale.store(scale < 0 ? 0 : scale); }
