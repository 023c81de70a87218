// PLATFORM-LOCAL: the real sound library's voice, for the speech backend: a
// stream of speech mixed over the music and the CD, for the real backend only.
#pragma once

#include <memory>

class CdRingSource;

// Plays voice, frames at rate Hz, over whatever plays, at its own level
// (BASS_SetVolume lowers the music and the CD under it, never the voice),
// in place of any voice before; the output is opened for it when none is.
// False when no output can be opened. BASS_Free cancels the voice's ring.
bool BassReal_PlayVoice(std::shared_ptr<CdRingSource> voice, int rate);

// Takes the voice out of the output, if it is still voice.
void BassReal_StopVoice(const std::shared_ptr<CdRingSource>& voice);
