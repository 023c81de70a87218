#include "modwriter/tunes.h"
namespace modwriter {
Song Tidewater() { return ShortLoop(2, 4, 64); }
}
