// The text tests' target canvas.
#include "support/text_canvas.h"

// Holds the pixels between two margins of guard words in one buffer, and counts, compares or
// prints them. The constructor first puts the guard value everywhere and then overwrites only the
// pixels, so the margins are ready for GuardsIntact. CountDifferent reads the other canvas at this
// one's coordinates, so both must have the same size.
TextCanvas::TextCanvas(int32_t width, int32_t height, uint16_t background)
    : width_(width), height_(height), words_(kGuard * 2 + size_t(width) * height, kGuardWord) {
  for (size_t i = 0; i < size_t(width) * height; i++) words_[kGuard + i] = background;
}

void TextCanvas::FillPattern() {
  for (int32_t y = 0; y < height_; y++)
    for (int32_t x = 0; x < width_; x++)
      pixels()[y * width_ + x] = uint16_t(0x8000 | ((x * 7 + y * 13) & 0x7FFF));
}

bool TextCanvas::GuardsIntact() const {
  // One index checks both margins, the front one forwards and the back one from the last word
  // inwards.
  for (size_t i = 0; i < kGuard; i++)
    if (words_[i] != kGuardWord || words_[words_.size() - 1 - i] != kGuardWord) return false;
  return true;
}

int32_t TextCanvas::CountDifferent(const TextCanvas& other) const {
  int32_t n = 0;
  for (int32_t y = 0; y < height_; y++)
    for (int32_t x = 0; x < width_; x++) n += at(x, y) != other.at(x, y);
  return n;
}

int32_t TextCanvas::CountEqualTo(uint16_t value) const {
  int32_t n = 0;
  for (int32_t y = 0; y < height_; y++)
    for (int32_t x = 0; x < width_; x++) n += at(x, y) == value;
  return n;
}

std::string TextCanvas::Picture(uint16_t value) const {
  std::string s;
  for (int32_t y = 0; y < height_; y++) {
    for (int32_t x = 0; x < width_; x++) s.push_back(at(x, y) == value ? '#' : '.');
    s.push_back('\n');
  }
  return s;
}
