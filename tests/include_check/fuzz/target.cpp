#include "platform/piece_memory.h"
