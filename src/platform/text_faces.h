// Inside the text service: choosing a face for a GDI-style request through
// fontconfig, and the FreeType library and font files shared by all fonts.
// PLATFORM-LOCAL: included only by the platform layer, its tests and benchmarks.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TextFaceChoice {
  std::string file;
  int index = 0;
  std::string family;
  std::string style;
  bool faceIsBold = false;    // the chosen face has a bold weight of its own
  bool faceIsItalic = false;  // ... an italic or oblique slant of its own
};

// The face for a face name (any bytes; "" is the default fixed-width face),
// a GDI weight and an italic flag. False when fontconfig offers none.
bool TextFaces_Choose(const char* name, int32_t weight, bool italic, TextFaceChoice* choice);

// As TextFaces_Choose, always through fontconfig: no choice kept from
// before, no shortcut for a name it cannot know (to check the shortcut).
bool TextFaces_ChooseThroughFontconfig(const char* name, int32_t weight, bool italic,
                                       TextFaceChoice* choice);

// How many times a face was looked for in fontconfig since the start.
int64_t TextFaces_FontconfigMatches();

// A number for the face of a choice (its file and index), from 1; the same
// number for the same face however it was named.
int32_t TextFaces_Number(const TextFaceChoice& choice);

// The family that stands in for a face name when that face is not installed:
// the default family for "", a metric twin or a close face for a few
// Windows names, else the name itself.
std::string TextFaces_Family(const char* name);

// The bytes of a font file, read once and kept for the run; null when it
// cannot be read. Faces made over them never outlive the process.
std::shared_ptr<const std::vector<uint8_t>> TextFaces_FileBytes(const std::string& path);

// The one FreeType library, and the lock that guards it: opening and
// closing faces and fontconfig calls take it; glyph work on one font's own
// face does not.
FT_Library TextFaces_Library();
std::mutex& TextFaces_Lock();

// Fonts holding a FreeType face and their glyphs now (at most 256: the
// others make theirs again when used). Fonts made alike share theirs.
int32_t TextFaces_LiveFonts();

// Forgets the fonts no font uses any more (kept for a font made alike), so
// that the next fonts are made and measured afresh, and with fits what is
// kept per face and size over all fonts (each face's average advance, the
// fitted widths), so that they measure those again (for measuring that
// cost).
void TextFaces_ForgetMeasures(bool fits);
