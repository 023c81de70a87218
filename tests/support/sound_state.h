// Puts the music player, CD audio and their recording backends back to the
// state of a fresh process, for tests that drive them.
#pragma once

#include <string>
#include <vector>

// Zeroes the MSX_ and CD_ globals, resets the recording sound library,
// tray and speech, takes any disc image out of the drive, resets the system
// service, and sets g_hWnd to a stand-in window.
void SoundState_Reset();

// The recorded sound library calls since the last reset or clear.
std::vector<std::string> SoundCalls();
