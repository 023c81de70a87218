// The reader's one window, as the rest of the reader sees it.
#pragma once

// The window's handle: it owns every message box and is given to the sound
// library at start-up. Null until the window service has made the window.
extern void* g_hWnd;
