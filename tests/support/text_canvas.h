// A small RGB555 target for text tests: a background pattern to show what
// drawing touched, and guard words on both sides to show writes outside it.
#pragma once

#include "platform/text.h"

#include <cstdint>
#include <string>
#include <vector>

class TextCanvas {
 public:
  TextCanvas(int32_t width, int32_t height, uint16_t background = 0);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint16_t* pixels() { return words_.data() + kGuard; }
  uint16_t at(int32_t x, int32_t y) const { return words_[kGuard + size_t(y) * width_ + x]; }
  // Fills with a pattern no glyph colour in the tests uses (bit 15 set).
  void FillPattern();
  // True when no guard word changed.
  bool GuardsIntact() const;
  // Pixels that differ from other (same size).
  int32_t CountDifferent(const TextCanvas& other) const;
  int32_t CountEqualTo(uint16_t value) const;
  // Rows of '#' (value) and '.' for failure messages.
  std::string Picture(uint16_t value) const;
  void Attach(TextContext* context) { Text_SetTarget(context, pixels(), width_, height_); }

 private:
  static constexpr size_t kGuard = 4096;
  static constexpr uint16_t kGuardWord = 0xA5A5;
  int32_t width_, height_;
  std::vector<uint16_t> words_;
};

// A font made for a test and deleted at the end of its scope.
class ScopedFont {
 public:
  ScopedFont(int32_t height, int32_t width, int32_t weight, int32_t italic, int32_t underline,
             const char* face)
      : font_(Text_CreateFont(height, width, weight, italic, underline, face)) {}
  ~ScopedFont() { Text_DeleteFont(font_); }
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;
  TextFont* get() const { return font_; }

 private:
  TextFont* font_;
};

// A context deleted at the end of its scope.
class ScopedContext {
 public:
  ScopedContext() : context_(Text_CreateContext()) {}
  ~ScopedContext() { Text_DeleteContext(context_); }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  TextContext* get() const { return context_; }

 private:
  TextContext* context_;
};
