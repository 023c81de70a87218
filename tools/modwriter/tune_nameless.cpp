#include "modwriter/tunes.h"
namespace modwriter {
Song Nameless() { return ShortLoop(1, 4, 64); }
}
