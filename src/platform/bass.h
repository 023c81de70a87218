// The sound library: module music, output volume and CD audio, under the
// names and argument orders the music player and CD audio were written for.
//
// Backends: bass_real.cpp (SDL audio, libopenmpt, libcdio) and
// bass_memory.cpp, a recording fake whose results a test
// sets (see bass_memory.h). Every call may come from either thread; the
// backend serialises them itself.
#pragma once

#include <cstdint>

using BassDword = uint32_t;
using BassBool = int;
using HMUSIC = uint32_t;

// The version this reader was written against: 0.8, minor in the high word.
constexpr BassDword BASS_VERSION_08 = 0x00080000;

// BASS_Init flags.
constexpr BassDword BASS_DEVICE_8BITS = 1;
// BASS_MusicLoad flags.
constexpr BassDword BASS_MUSIC_RAMP = 2;  // sensitive volume ramping
constexpr BassDword BASS_MUSIC_LOOP = 4;  // play the module in a loop

// Error codes that BASS_ErrorGetCode gives.
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_INIT = 8;       // the output was not opened
constexpr int BASS_ERROR_HANDLE = 5;     // not a valid module handle
constexpr int BASS_ERROR_FILEOPEN = 2;   // the module file cannot be read
constexpr int BASS_ERROR_FORMAT = 6;     // not a module the library can play
constexpr int BASS_ERROR_CDTRACK = 13;   // the track cannot be played, or is beyond the last
constexpr int BASS_ERROR_NOTAUDIO = 17;  // the track is not an audio track
constexpr int BASS_ERROR_NOCD = 12;      // no disc in the drive
constexpr int BASS_ERROR_ALREADY = 14;   // the output is already open
constexpr int BASS_ERROR_ILLPARAM = 20;  // an argument is out of its range
constexpr int BASS_ERROR_DEVICE = 23;    // no such device, or it cannot be opened
constexpr int BASS_ERROR_UNKNOWN = -1;

// The library's version; BASS_VERSION_08 is the only one the reader accepts.
BassDword BASS_GetVersion();

// Opens the output: device -1 is the default, freq in Hz, flags 0 for 16-bit
// or BASS_DEVICE_8BITS, window the reader's window (may be null). Non-zero on
// success, 0 when no output can be opened.
BassBool BASS_Init(int device, BassDword freq, BassDword flags, void* window);

// Output runs. Non-zero on success.
BassBool BASS_Start();

// Lets go of the output and every loaded module; stops any music at once.
// Callable whether or not BASS_Init succeeded, and more than once.
void BASS_Free();

// Loads a tracker module. mem 0: file is a zero-terminated file name and
// offset and length are ignored; mem non-zero: the module's length bytes
// start at file plus offset. flags are BASS_MUSIC_* bits. A non-zero handle,
// or 0 on any failure (the reason for BASS_ErrorGetCode). Needs BASS_Init.
HMUSIC BASS_MusicLoad(BassBool mem, const void* file, BassDword offset, BassDword length,
                      BassDword flags);

// Plays the module from order position pos (the order in the low word, a
// row in the high word); flags -1 keeps the flags of the load; reset
// non-zero resets the module's playing state first.
BassBool BASS_MusicPlayEx(HMUSIC handle, BassDword pos, int flags, BassBool reset);

// Releases a loaded module.
void BASS_MusicFree(HMUSIC handle);

// Stops a channel: a module handle, or 0 for CD playback.
BassBool BASS_ChannelStop(BassDword handle);

// Sets the output volume in percent, 0 to 100 (larger values are refused).
// It scales the whole output, music and CD, and needs no BASS_Init.
BassBool BASS_SetVolume(BassDword volume);

// Makes the CD functions ready on the named drive, or the default drive when
// drive is null: the disc image in use (cd_image.h) when there is one. The
// name may also be a disc image's cue sheet (".cue") in the real backend.
// Non-zero on success, and when they are ready already.
BassBool BASS_CDInit(const char* drive);

// Releases the CD functions.
void BASS_CDFree();

// Non-zero when a disc is in the drive.
BassBool BASS_CDInDrive();

// Starts track (0 is the first) without or with looping, in place of the
// track that plays; wait non-zero blocks until playback has started. CD audio
// plays whether or not BASS_Init was called (the output is opened for it). Non-zero on success; on
// failure BASS_ErrorGetCode gives BASS_ERROR_CDTRACK (also beyond the last track) or
// BASS_ERROR_NOTAUDIO.
BassBool BASS_CDPlay(BassDword track, BassBool loop, BassBool wait);

// The outcome of the calling thread's last library call.
int BASS_ErrorGetCode();
