// PLATFORM-LOCAL: the display's F12 screenshot, for the real backend only.
#pragma once

#include <cstdint>
#include <string>

// Writes the frame (width x height words, RGB555 or RGB565) as
// "tavrik-NNN.png" in the working folder with the first number whose file
// does not exist (000 to 999); *name gets the file's name, and the notice
// sink "saved tavrik-NNN.png". False when it cannot be encoded or written
// (nothing is left behind then), with *why saying why.
bool Screenshot_Save(const uint16_t* pixels, int32_t width, int32_t height, bool is565,
                     std::string* name, std::string* why = nullptr);
