#include "shell/viewer.h"
