// The reader's window handle, set by the window service once the window
// exists.
#include "base/window.h"

// Read by the music player (the sound library's owner window) on the main
// thread; null until the window is made.
void* g_hWnd = nullptr;
