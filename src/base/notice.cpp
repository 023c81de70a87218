// The one notice line, guarded by its own lock: the window's thread (F12)
// and the viewer (S) set it, the presentation reads it.
#include "base/notice.h"

#include <cstring>
#include <mutex>

#include "platform/system.h"

namespace {

std::mutex g_noticeLock;
// The notice's text, empty when none was shown since the last clear.
char g_noticeText[kNoticeSize];
// The process clock when it was shown.
uint32_t g_noticeShownAt = 0;

}  // namespace

void Notice_Show(const char* text) {
  uint32_t now = Sys_Milliseconds();
  std::lock_guard<std::mutex> hold(g_noticeLock);
  std::strncpy(g_noticeText, text ? text : "", sizeof g_noticeText - 1);
  g_noticeText[sizeof g_noticeText - 1] = 0;
  g_noticeShownAt = now;
}

bool Notice_Current(uint32_t now, char* text, size_t size) {
  std::lock_guard<std::mutex> hold(g_noticeLock);
  if (!g_noticeText[0] || now - g_noticeShownAt >= kNoticeMs || size == 0) return false;
  std::strncpy(text, g_noticeText, size - 1);
  text[size - 1] = 0;
  return true;
}

void Notice_Clear() {
  std::lock_guard<std::mutex> hold(g_noticeLock);
  g_noticeText[0] = 0;
}
