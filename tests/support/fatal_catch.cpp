/*
 * Runs a function under the exit catcher and picks its fatal text out of the message boxes it
 * added.
 */
#include "support/fatal_catch.h"

#include "platform/system_memory.h"

std::optional<std::string> CatchFatal(const std::function<void()>& fn) {
  size_t before = SysMemory_MessageBoxes().size();
  SysExitOutcome out = SysMemory_CatchExit(fn);
  if (!out.exited) return std::nullopt;
  auto boxes = SysMemory_MessageBoxes();
  // Searches from the newest box back, stopping before those shown ahead of fn.
  for (size_t i = boxes.size(); i > before; i--)
    if (boxes[i - 1].caption == "ERROR") return boxes[i - 1].text;
  return std::string("<exit without an ERROR box>");
}
