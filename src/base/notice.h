// The reader's short notices: one line ("saved art-3.txt", a save that
// failed) shown for a while over the panel's bottom hint line. Either thread
// may set one; the frame's presentation draws it over what it shows, never
// into the page canvas, so the frames the reader composes stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>

// How long a notice stays, in milliseconds of the process clock.
constexpr uint32_t kNoticeMs = 2000;
// The longest notice kept, its terminator included; a longer one is cut.
constexpr size_t kNoticeSize = 96;

// Shows text from now on for kNoticeMs, in place of any notice before it.
void Notice_Show(const char* text);

// The notice to show at the process clock's time now: true with it in text
// (cut to size - 1 bytes), false when none is up.
bool Notice_Current(uint32_t now, char* text, size_t size);

// Takes down any notice at once.
void Notice_Clear();
