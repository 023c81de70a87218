// Speech: text read aloud, for the reader's T key.
//
// Backends: speech_real.cpp (speech-dispatcher when its server runs, else
// espeak-ng's library, whose voice is mixed into the sound library's
// output over the music) and speech_memory.cpp, which records what it is
// asked to say (see speech_memory.h). Every call may come from any thread.
#pragma once

// Starts reading text (UTF-8) aloud in place of anything being read, and
// returns at once. False when nothing here can speak (no speech server, no
// espeak-ng voice data, no sound output); nothing is read then.
bool Speech_Say(const char* text);

// Stops the reading at once; nothing when none is under way.
void Speech_Stop();

// True from a Speech_Say that started until its text has been read out or
// was stopped.
bool Speech_Speaking();
