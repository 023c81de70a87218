// The one lock of the music player and CD audio.
#include "sound/sound_lock.h"

// Taken by every MSX_ and CD_ operation; see sound_lock.h.
// DIVERGES(sound-operations-locked): the original's music and CD
// operations took no lock, so a function key and a link acting at once
// could interleave their library calls and globals; each holds this one.
std::recursive_mutex g_soundLock;
