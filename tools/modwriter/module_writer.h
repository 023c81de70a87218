// Writes tracker modules (XM and IT) whose instruments are synthesized by the
// writer itself, so that nothing copyrighted has to ship with the reader.
// Each style is one of the demo issue's three tunes, composed in full: 0
// "Quiet Harbour", 1 "Nameless", 2 "Project Tidewater". Asked for a number
// of patterns instead, the writer makes a short loop in the style's key and
// tempo over four channels, which the sound tests use as a small fixture.
#pragma once

#include "modwriter/song.h"

#include <cstdint>
#include <string>
#include <vector>

struct ModWriterOptions {
  int style = 0;  // 0, 1 or 2
  // 0: the style's whole tune. 1 to 64: the short loop, that many patterns
  // of `rows` rows (4 to 256), one chord each.
  int patterns = 4;
  int rows = 64;
  std::string title;  // the song's name, cut to the format's field; empty for the tune's own
};

// The module files, byte for byte. Options outside their ranges are brought
// into them.
std::vector<uint8_t> ModWriter_WriteXM(const ModWriterOptions& options);
std::vector<uint8_t> ModWriter_WriteIT(const ModWriterOptions& options);

// The song both files are written from.
modwriter::Song ModWriter_Compose(const ModWriterOptions& options);

// The playing time of one pass through the song, in seconds.
double ModWriter_Seconds(const ModWriterOptions& options);

// The number of channels and instruments of the short loop.
constexpr int kModWriterChannels = 4;
constexpr int kModWriterInstruments = 5;
