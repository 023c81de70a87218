// The music made quieter while the page is read aloud, and back after:
// through the sound library's output volume, so the module and the CD alike
// go down under the voice (which the volume does not lower).
#pragma once

#include <cstdint>

// The output volume while a voice speaks, in percent.
constexpr uint32_t kDuckedVolume = 25;

// Lowers the output volume to kDuckedVolume; nothing when it is lowered.
void MSX_DuckForSpeech();
// The output volume back to where the music plays; nothing when it was not
// lowered.
void MSX_EndSpeechDuck();
// 1 between the two.
extern int32_t g_musicDucked;
