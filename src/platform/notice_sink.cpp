// Where the platform's notices go, for both backends.
#include "platform/notice_sink.h"

#include <atomic>

namespace {
// Set once at start-up by the shell, read by any thread.
std::atomic<NoticeSink> g_sink{nullptr};
}  // namespace

void Platform_SetNoticeSink(NoticeSink sink) { g_sink = sink; }

void Platform_Notice(const char* text) {
  NoticeSink sink = g_sink;
  if (sink) sink(text);
}
