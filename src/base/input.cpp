// The input the window procedure hands the viewer.
#include "base/input.h"

// Written on the main thread by every mouse and key message, read by the
// viewer once or more a frame; the viewer clears key and buttons.
InputStateRecord InputState;

// Written by the window procedure on each mouse message; the viewer and the
// page's links note in taken the presses they acted on.
ButtonPressRecord g_lastPress;
