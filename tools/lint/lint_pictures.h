// Pictures as the reader's loaders would take them, judged from their
// headers alone (the PNG signature and IHDR chunk, the GIF descriptors)
// without decoding a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LintPicture {
  bool loads = false;  // the loader gets past the header
  int32_t width = 0;
  int32_t height = 0;
  std::string problem;  // when it does not: what the reader does then
};

// What LoadPNG makes of the file name holds.
LintPicture Lint_ReadPng(const std::vector<uint8_t>& data, const std::string& name);

// What LoadGIFPicture makes of it.
LintPicture Lint_ReadGif(const std::vector<uint8_t>& data);

// "a PNG file", "a GIF file" or "" from the first bytes.
std::string Lint_KindOfFile(const std::vector<uint8_t>& data);
