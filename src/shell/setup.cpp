// The settings of this run.
#include "shell/setup.h"

// Filled before the dialog; read by composition and start-up afterwards.
SetupRecord g_setup = {};
