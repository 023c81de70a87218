// The display operations over the display service: opening the screen with
// its traces and fatal messages, presenting a whole frame, and closing.
#include "shell/display.h"

#include "base/fatal.h"
#include "shell/convert565.h"

#include <cstring>

DisplayDevice* g_pDD = nullptr;
DisplaySurface* g_pDDSPrimary = nullptr;
DisplaySurface* g_pDDSBack = nullptr;
int32_t g_convert565 = 0;
std::recursive_mutex g_displayLock;

namespace {
constexpr uint32_t kRedMask565 = 0xF800;
}  // namespace

void OpenDisplay(void* window) {
  g_pDD = Display_CreateDevice();
  if (!g_pDD) FatalError("DirectDrawCreateEx FAILED");
  DebugTrace("DirectDrawCreateEx");

  if (!Display_SetCooperativeLevel(g_pDD, window)) FatalError("SetCooperativeLevel FAILED");
  DebugTrace("g_pDD->SetCooperativeLevel");

  g_convert565 = 0;
  bool set = Display_SetMode(g_pDD, kScreenWidth, kScreenHeight, 15);
  DebugTrace("g_pDD->SetDisplayMode(15)");
  if (!set) {
    g_convert565 = 1;
    set = Display_SetMode(g_pDD, kScreenWidth, kScreenHeight, 16);
    DebugTrace("g_pDD->SetDisplayMode(16)");
    if (!set) FatalError("SetDisplayMode FAILED");
  }

  g_pDDSPrimary = Display_CreatePrimary(g_pDD);
  if (!g_pDDSPrimary) FatalError("CreateSurface FAILED");
  g_pDDSBack = Display_GetBackBuffer(g_pDDSPrimary);
  if (!g_pDDSBack) FatalError("GetAttachedSurface FAILED");
  DebugTrace("g_pDDSPrimary->GetAttachedSurface");

  // A mode that cannot be read leaves the mask zero, so it is traced as not
  // 5-6-5 before the failure ends the program.
  uint32_t redMask = 0;
  bool read = Display_GetRedMask(g_pDD, &redMask);
  if (!read) redMask = 0;
  if (redMask == kRedMask565) {
    DebugTrace("RedMask == 0xF800");
  } else {
    g_convert565 = 0;
    DebugTrace("RedMask != 0xF800");
  }
  if (!read) FatalError("GetDisplayMode FAILED");
}

void Screen_RestoreLostSurfaces() {
  if (Display_IsLost(g_pDDSPrimary)) Display_Restore(g_pDDSPrimary);
  if (Display_IsLost(g_pDDSBack)) Display_Restore(g_pDDSBack);
}

void PresentFrame(const void* pixels, int32_t length) {
  std::lock_guard<std::recursive_mutex> hold(g_displayLock);
  Screen_RestoreLostSurfaces();
  void* surface = nullptr;
  int32_t pitch = 0;
  if (Display_Lock(g_pDDSBack, &surface, &pitch)) {
    // DIVERGES(present-frame-pitch): the original copied the frame as one
    // block whatever row distance the lock reported, so rows landed out of
    // place on longer rows and past the buffer on shorter ones; we copy row
    // by row at the reported pitch, the same block when it is 1280.
    int32_t n = length < 0 ? 0 : length > kFrameBytes ? kFrameBytes : length;
    int32_t rowBytes = pitch < kDisplayPitch ? pitch : kDisplayPitch;
    auto* to = static_cast<uint8_t*>(surface);
    auto* from = static_cast<const uint8_t*>(pixels);
    for (int32_t y = 0; y < kScreenHeight && rowBytes > 0; y++) {
      int32_t offset = y * kDisplayPitch;
      if (offset >= n) break;
      int32_t bytes = n - offset < rowBytes ? n - offset : rowBytes;
      if (g_convert565 == 0)
        std::memcpy(to + int64_t(y) * pitch, from + offset, size_t(bytes));
      else
        Convert565_Loop32(to + int64_t(y) * pitch, from + offset, size_t(bytes) / 4);
    }
  }
  Display_Unlock(g_pDDSBack);
  Display_Flip(g_pDDSPrimary, DISPLAY_FLIP_WAIT);
}

void CloseDirectDraw() {
  std::lock_guard<std::recursive_mutex> hold(g_displayLock);
  if (g_pDD) {
    if (g_pDDSPrimary) {
      Display_ReleasePrimary(g_pDDSPrimary);  // the back buffer goes with it
      g_pDDSPrimary = nullptr;
      g_pDDSBack = nullptr;
    }
    Display_ReleaseDevice(g_pDD);
    g_pDD = nullptr;
  }
}
