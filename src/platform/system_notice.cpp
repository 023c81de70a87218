// The platform's notices, for both backends: handed to the reader's sink.
#include "platform/system.h"

#include <atomic>

namespace {
// Set once by the reader at its start; read by whichever thread tells.
std::atomic<void (*)(const char*)> g_noticeSink{nullptr};
}  // namespace

void Sys_Notice(const char* text) {
  if (auto sink = g_noticeSink.load()) sink(text ? text : "");
}

void Sys_SetNoticeSink(void (*sink)(const char* text)) { g_noticeSink.store(sink); }
