#include "platform/piece.h"
#include "platform/piece_memory.h"
