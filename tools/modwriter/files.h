// The two file layouts a song is written in.
#pragma once

#include "modwriter/song.h"

#include <cstdint>
#include <vector>

namespace modwriter {

// FastTracker 2 XM 1.04: instruments with one 16-bit sample and a volume
// envelope each, linear frequency table.
std::vector<uint8_t> WriteXmFile(const Song& song);

// Impulse Tracker 2.14 in instrument mode: one 16-bit sample per instrument,
// volume envelopes, linear slides.
std::vector<uint8_t> WriteItFile(const Song& song);

}  // namespace modwriter
