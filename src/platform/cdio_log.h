// Inside the real platform layer only: libcdio writes its warnings to
// standard error by default ("no CD drive found" on every probe of a machine
// without one). The reader keeps its standard streams for its own lines, and
// a missing drive is reported by the calls' results, so only errors pass.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <cdio/logging.h>

#include <cstdio>

inline void Platform_QuietCdioLog() {
  cdio_log_set_handler([](cdio_log_level_t level, const char message[]) {
    if (level >= CDIO_LOG_ERROR) std::fprintf(stderr, "libcdio: %s\n", message);
  });
}
