// CD audio: stepping through the audio tracks of the disc in the default
// drive, stopping, and the tray. Nothing here is fatal or shows a message.
#pragma once

#include <cstdint>

constexpr int kCdTracks = 100;

// 1 once the sound library's CD functions are ready; 0 again after CD_Shut.
extern int32_t g_cdReady;
// The current track, 0 to 99 (0 is the disc's first track).
extern int32_t g_cdTrack;
// Per track: 0 playable, 13 beyond the disc or not probed, 17 a data track.
extern int32_t g_cdTrackTable[kCdTracks];
// 1 once CD_ScanTracks has filled the table for the disc in the drive.
extern int32_t g_cdTableValid;
// The last tray command: 1 opened, 0 closed. Does not follow the real tray.
extern int32_t g_trayOpen;

void CD_Init();
void CD_Shut();
void CD_OpenTray();
void CD_CloseTray();
// F5, "CD_TRAY": the other tray command than the last, then a 500 ms pause.
void CD_ToggleTray();
// Probes tracks 0 to 99 and fills g_cdTrackTable.
void CD_ScanTracks();
// F6, "CD_FRWD": the next playable track, wrapping to the first.
void CD_Forward();
// F7, "CD_BCKW": the previous track, or the nearest playable one after it.
void CD_Backward();
// F8, "CD_STOP" (before MSX_RestartTune), and every tune switch.
void CD_Stop();
