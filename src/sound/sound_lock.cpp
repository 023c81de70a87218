// The one lock of the music player and CD audio.
#include "sound/sound_lock.h"

// Taken by every MSX_ and CD_ operation; see sound_lock.h.
std::recursive_mutex g_soundLock;
