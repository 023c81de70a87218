// The reader's own volume for the music and the CD: ten levels and a mute,
// applied through the sound library as a gain beneath its output volume
// (Bass_SetMasterGain), so that the volume calls the player and the closing
// make (100 at every tune switch, the fade from 100 down to 1) keep their
// order and their meaning and are only heard softer. Either thread may
// call these; they hold the sound lock.
#pragma once

#include <cstddef>
#include <cstdint>

// The loudest level, and the one a run starts at: the music as the
// original played it.
constexpr int32_t kVolumeLevels = 10;

// One level up (+1) or down (-1), from 1 to kVolumeLevels; a step also
// ends a mute (a step down from a mute stays at the level it had).
void Volume_Step(int32_t delta);
// Mutes, or ends the mute at the level it had.
void Volume_ToggleMute();
// With muteUnfocused on, the music is silent while the window does not
// have the keyboard; focused tells which it has.
void Volume_SetMuteUnfocused(bool on);
void Volume_SetFocused(bool focused);
// A level (kept to 1 to kVolumeLevels) and a mute as an earlier run left them.
void Volume_Restore(int32_t level, bool muted);

int32_t Volume_Level();
bool Volume_Muted();
// What the notice says: "volume 7 of 10", or "muted".
void Volume_Describe(char* text, size_t size);
// The gain in percent for a level, 0 to 100: each step is heard as about
// the same change of loudness (the square of the level's share).
uint32_t Volume_GainOf(int32_t level);

// Back to a new process's level (the loudest, not muted, focused, the
// option off), for another run in the same one; sets no gain.
void Volume_Reset();
