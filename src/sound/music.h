// The module music player: three built-in tunes and any module a link names,
// played one at a time through the sound library. Music and CD audio never
// play together.
#pragma once

#include <cstdint>

// 1 once start-up has opened the device and loaded the starting tune; set
// back only when a setup chosen while reading turns the music off. While
// 0, every operation but MSX_ShutBassPlayer does nothing.
extern int32_t g_musicActive;
// 1 while the music is off after a setup chosen while reading, the output
// it had still open (for the CD); 0 otherwise.
extern int32_t g_musicOutputKept;
// 1 when start-up was given the quality id 107 ("MAX Performance").
extern int32_t g_highQuality;
// The flags of every module load: 6 (looped, ramped) or 4 (looped).
extern int32_t g_musicFlags;
// The built-in tune (0 to 2) that plays, or -1 after a stop and while a
// link's module plays.
extern int32_t g_currentTune;
// The sound library's handle of the one loaded module, 0 before any load.
extern uint32_t g_musicHandle;

// Start-up, when the reader wants music: tune is startTune minus 600,
// quality the soundQuality setting (107 or 108).
void MSX_StartBassPlayer(int32_t tune, int32_t quality);
// Switches to built-in tune 0, 1 or 2 (F1 to F3).
void MSX_SelectTune(int32_t tune);
// Loads and plays the module a "PMSX:" link names, relative to the working
// directory.
void MSX_PlayModuleFile(const char* name);
// The module file of built-in tune 0, 1 or 2 ("nv-qh.it", "nameless.xm",
// "tidewatr.xm"), opened from the working directory; null for another index.
const char* MSX_TuneFile(int32_t tune);
// Stops the module; it stays loaded (F9, "SILENT").
void MSX_StopTune();
// Plays the loaded module again from its start at full volume.
void MSX_RestartTune();
// Lets go of the sound library; called at every exit.
void MSX_ShutBassPlayer();

// The music as a setup chosen while reading (F10, OK) has it: musicOn 1 or
// not, tune the starting tune's index (startTune minus 600), quality the
// soundQuality id, tuneChosen when the starting tune was changed. Off: the
// module is stopped and freed, F1 to F3 and the music links do nothing.
// On after off: started as at start-up (or, with the output still open,
// the tune loaded as F1 to F3 load it). Another quality: the output is
// let go and the player started again on the new one, with the tune that
// played. A changed starting tune alone: switched to as F1 to F3 switch.
// Nothing changed: nothing happens.
void MSX_ApplySetup(int32_t musicOn, int32_t tune, int32_t quality, bool tuneChosen);
