// PLATFORM-LOCAL: the display's F12 screenshot, for the real backend only.
#pragma once

#include <cstdint>
#include <string>

// Writes the frame (width x height words, RGB555 or RGB565) as
// "tavrik-NNN.png" with the first number whose file does not exist (000 to
// 999), in the folder the reader's files go to (Sys_SaveFolder: the working
// folder, or the data folder of one that cannot be written); *name gets the
// file's name with that folder, and the notice sink "saved tavrik-NNN.png"
// (with the folder, when it is not the working one). False when it cannot be encoded or written
// (nothing is left behind then), with *why saying why.
bool Screenshot_Save(const uint16_t* pixels, int32_t width, int32_t height, bool is565,
                     std::string* name, std::string* why = nullptr);
