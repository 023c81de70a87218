// Writes small tracker modules (XM and IT) with instruments synthesized from
// simple waveforms: a lead, a bass, a kick, a snare and a hi-hat playing a
// four-chord tune. The demo issue's music and the sound tests' fixtures are
// made with it, so that nothing copyrighted has to ship with the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModWriterOptions {
  int style = 0;      // 0, 1 or 2: key, tempo and melody of the tune
  int patterns = 4;   // patterns in the song, one chord each, 1 to 64
  int rows = 64;      // rows per pattern, 4 to 256
  std::string title;  // the song's name, cut to the format's field
};

// The module files, byte for byte. Options outside their ranges are brought
// into them.
std::vector<uint8_t> ModWriter_WriteXM(const ModWriterOptions& options);
std::vector<uint8_t> ModWriter_WriteIT(const ModWriterOptions& options);

// The playing time of one pass through the song, in seconds.
double ModWriter_Seconds(const ModWriterOptions& options);

// The number of channels and instruments every written module has.
constexpr int kModWriterChannels = 4;
constexpr int kModWriterInstruments = 5;
