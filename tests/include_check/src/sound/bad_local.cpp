#include "platform/piece.h"
