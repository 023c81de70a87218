// The fonts the linter lays documents out with: made by the reader's text
// service from the same requests the parser makes, measured once each, kept
// for the whole run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

struct TextFont;
struct TextContext;

struct LintFont {
  TextFont* font;       // null when the text service cannot make it
  int32_t widths[256];  // advances of the 256 bytes; zero with a null font
};

class LintFonts {
 public:
  LintFonts();
  ~LintFonts();
  LintFonts(const LintFonts&) = delete;
  LintFonts& operator=(const LintFonts&) = delete;

  // The font every document starts with: height 16, width 8, bold italic,
  // the default face.
  const LintFont* Default() { return Get(16, 8, 700, 1, 0, ""); }
  // The font for these parameters, made the first time it is asked for.
  const LintFont* Get(int32_t height, int32_t width, int32_t weight, int32_t italic,
                      int32_t underline, const std::string& face);

 private:
  using Key = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, std::string>;
  TextContext* context_;
  std::map<Key, std::unique_ptr<LintFont>> made_;
};
