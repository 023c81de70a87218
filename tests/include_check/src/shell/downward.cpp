#include "platform/service.h"
#include "resources/archive.h"
