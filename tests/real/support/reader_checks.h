// What the end-to-end tests do and look at around the real program: the
// demo magazine copied for it, the files it wrote and the trace of a normal
// run, the pointer, the screen of the private X server (the panel up,
// pixels that changed) and the 16-bit stereo file of SDL's disk audio
// driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "real/support/xserver.h"
#include "resources/picture.h"

// The demo magazine's archive and its three tunes copied into folder (made
// when missing), as a reader keeps them.
void CopyDemoMagazine(const std::filesystem::path& folder);

// A whole file's bytes; empty when it cannot be read.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
// A whole file's bytes as text; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
// A file's size in bytes; 0 while it does not exist.
size_t SizeOf(const std::filesystem::path& path);

// The trace of a whole normal run, as standard output holds it: nothing
// the new keys and options do adds a line.
std::string NormalTrace();

// Waits ms milliseconds.
void Pause(int ms);

// A left click at x, y held as a hand holds it: a frame or more.
void Click(int x, int y);

// Whether the pixel is within 10 of r, g, b in each of its channels.
bool Near(Rgb8 p, int r, int g, int b);

// The pixels of x0 <= x < x1, y0 <= y < y1 that differ between two shots
// by more than 8 in a channel.
int Differences(const std::vector<Rgb8>& a, const std::vector<Rgb8>& b, int x0, int y0, int x1,
                int y1);

// Whether the shot holds the panel's bottom strip (rows 466 to 479, which no
// page covers; every third pixel near the panel's own): the viewer runs,
// with no cover and no box over it. False for an empty shot.
bool ShowsPanel(const std::vector<Rgb8>& shot, const Picture& panel);
// The screen once it shows the panel, looked at every 250 ms for up to
// seconds; empty when it never does.
std::vector<Rgb8> WaitForPanel(const Picture& panel, int seconds);

// The left channel of a 16-bit stereo file of the disk driver, from
// fromFrame on.
std::vector<int16_t> LeftChannel(const std::filesystem::path& file, size_t fromFrame = 0);
// The loudness, in dB of full scale, of the 16-bit samples (of both
// channels) raw holds from its byte from up to its byte to; -200 where
// there are none or all are 0.
double Loudness(const std::vector<uint8_t>& raw, size_t from, size_t to);
