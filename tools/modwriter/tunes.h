// The songs the writer knows: the three tunes of the demo issue, composed in
// full, and the short loop that tests use as a small module.
#pragma once

#include "modwriter/module_writer.h"
#include "modwriter/song.h"

namespace modwriter {

Song QuietHarbour();  // style 0
Song Nameless();      // style 1
Song Tidewater();     // style 2

// A loop of `patterns` patterns of `rows` rows, one chord each, over four
// channels: lead, bass, kick and snare, hi-hat.
Song ShortLoop(int style, int patterns, int rows);

}  // namespace modwriter
