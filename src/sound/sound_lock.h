// The music player and CD audio are driven from both threads: function keys
// on the main thread, links and the closing fade on the viewer thread. Each
// MSX_ and CD_ operation holds this lock for its whole length, so that one
// never runs into the middle of another. Recursive, because they call each
// other (a tune switch stops the CD, a CD step stops the tune).
#pragma once

#include <mutex>

extern std::recursive_mutex g_soundLock;
