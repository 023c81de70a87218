// The text service over FreeType: GDI-style fonts (cell height, average
// width, weight, italic, underline, face name), advance widths, extents and
// drawing of OEM byte strings into RGB555 pixels without antialiasing. Each
// font owns its FreeType face and a cache of its 256 glyphs, rendered once
// as runs of ink pixels.
#include "platform/text.h"

#include "platform/system.h"
#include "platform/text_faces.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <tuple>

namespace {

// Sizes beyond these make no sense on a 640x480 page and would only cost
// memory; such a font cannot be made.
constexpr int32_t kMaxCell = 2048;

// One horizontal run of ink, relative to the pen on the baseline.
struct InkSpan {
  int16_t dy;
  int16_t dx;
  int16_t length;
};

struct Glyph {
  bool ready = false;         // ink rendered
  bool advanceReady = false;  // advance known (measuring needs no ink)
  int32_t advance = 0;
  // The ink's bounding box relative to the pen on the baseline: [x0, x1) x [y0, y1).
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<InkSpan> spans;
};

struct Box {
  int64_t left, top, right, bottom;  // [left, right) x [top, bottom)
};

}  // namespace

struct TextFont {
  FT_Face face = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> fileBytes;  // what face reads from
  TextFaceChoice choice;
  int32_t cellHeight = 0;
  int32_t ascent = 0;
  bool underline = false;
  int32_t underlineTop = 0;  // rows below the baseline
  int32_t underlineThickness = 1;
  bool emboldenSynth = false;
  bool obliqueSynth = false;
  int32_t codePage = 437;
  int32_t spaceAdvance = 0;
  std::array<Glyph, 256> glyphs;
};

struct TextContext {
  uint16_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  TextFont* font = nullptr;
  uint16_t color = 0;
  int32_t extra = 0;
};

namespace {

// Font units per ASCII character, on average over the printable range: what
// a GDI width asks for is this average in pixels.
double AverageAsciiAdvance(FT_Face face) {
  double sum = 0;
  int count = 0;
  for (FT_ULong c = 0x20; c < 0x7F; c++) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (!index) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
    sum += double(face->glyph->metrics.horiAdvance);
    count++;
  }
  if (count > 0 && sum > 0) return sum / count;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
  return face->units_per_EM / 2.0;
}

// The hinted advances of printable ASCII at a horizontal size, on average.
double HintedAsciiAverage(TextFont* font, double xPpem, double yPpem) {
  FT_Face face = font->face;
  if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(xPpem * 64)),
                       FT_F26Dot6(std::lround(yPpem * 64)), 72, 72) != 0)
    return -1;
  double sum = 0;
  int count = 0;
  for (FT_ULong c = 0x20; c < 0x7F; c++) {
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) continue;
    sum += double((face->glyph->advance.x + 32) >> 6) + (font->emboldenSynth ? 1 : 0);
    count++;
  }
  return count ? sum / count : -1;
}

// Hinting rounds the size of most faces to whole pixels per em, which can
// leave the average advance well off the width asked for; of the whole
// sizes on either side of the exact one, take the one whose hinted
// advances come closest. Kept per face and request, as fonts are made often.
double FitWidth(TextFont* font, double xPpem, double yPpem, int32_t width) {
  using Key = std::tuple<std::string, int, long, int32_t, bool>;
  static std::mutex lock;
  static std::map<Key, double> fitted;
  Key key{font->choice.file, font->choice.index, std::lround(yPpem * 64), width,
          font->emboldenSynth};
  {
    std::lock_guard<std::mutex> guard(lock);
    auto found = fitted.find(key);
    if (found != fitted.end()) return found->second;
  }
  double best = xPpem, bestError = -1;
  for (double candidate : {std::floor(xPpem), xPpem, std::ceil(xPpem)}) {
    if (candidate < 1) continue;
    double average = HintedAsciiAverage(font, candidate, yPpem);
    if (average < 0) continue;
    double error = std::abs(average - width);
    if (bestError < 0 || error < bestError - 1e-9) {
      best = candidate;
      bestError = error;
    }
  }
  std::lock_guard<std::mutex> guard(lock);
  fitted[key] = best;
  return best;
}

// Sets the face's pixel size for a GDI height and width; fills the cell
// metrics of the font. False for a face that cannot be scaled.
bool SizeFace(TextFont* font, int32_t height, int32_t width) {
  FT_Face face = font->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  double upem = face->units_per_EM;
  // GDI's cell is the face's Windows ascent plus descent.
  double ascUnits = face->ascender, descUnits = -face->descender;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascUnits = os2->usWinAscent;
    descUnits = os2->usWinDescent;
  }
  double cellUnits = ascUnits + descUnits;
  if (cellUnits <= 0) cellUnits = upem;
  // A positive height is the cell, a negative one the em (as in GDI); 0
  // asks for the reader's usual 16-pixel cell.
  double yPpem;
  if (height > 0) {
    font->cellHeight = height;
    yPpem = height * upem / cellUnits;
  } else {
    yPpem = height < 0 ? -double(height) : 16 * upem / cellUnits;
    font->cellHeight = std::max(1, int32_t(std::lround(yPpem * cellUnits / upem)));
  }
  font->ascent = int32_t(std::lround(font->cellHeight * ascUnits / cellUnits));
  double xPpem = width != 0 ? std::abs(width) * upem / AverageAsciiAdvance(face) : yPpem;
  if (yPpem < 1) yPpem = 1;
  if (xPpem < 1) xPpem = 1;
  if (width != 0) xPpem = FitWidth(font, xPpem, yPpem, std::abs(width));
  if (FT_Set_Char_Size(face, FT_F26Dot6(std::lround(xPpem * 64)),
                       FT_F26Dot6(std::lround(yPpem * 64)), 72, 72) != 0)
    return false;
  // Underline from the face's own position and thickness, kept inside the cell.
  double yScale = yPpem / upem;
  int32_t thickness = std::max(1, int32_t(std::lround(face->underline_thickness * yScale)));
  int32_t top = int32_t(std::lround(-face->underline_position * yScale - thickness / 2.0));
  if (top < 1) top = 1;
  int32_t descent = font->cellHeight - font->ascent;
  if (top + thickness > descent) top = std::max(0, descent - thickness);
  font->underlineTop = top;
  font->underlineThickness = std::min(thickness, std::max(1, descent));
  return true;
}

bool InkAt(const FT_Bitmap& b, int x, int y) {
  if (x < 0 || y < 0 || x >= int(b.width) || y >= int(b.rows)) return false;
  const uint8_t* row = b.buffer + (b.pitch >= 0 ? y * b.pitch : (int(b.rows) - 1 - y) * -b.pitch);
  switch (b.pixel_mode) {
    case FT_PIXEL_MODE_MONO: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case FT_PIXEL_MODE_GRAY: return row[x] >= 128;
    case FT_PIXEL_MODE_BGRA: return row[4 * x + 3] >= 128;
    default: return false;
  }
}

void RenderGlyph(TextFont* font, uint8_t byte) {
  Glyph& g = font->glyphs[byte];
  g.ready = true;
  g.advanceReady = true;
  uint32_t ch = Text_ByteToUnicode(font->codePage, byte);
  FT_Face face = font->face;
  if (ch == 0) {
    g.advance = font->spaceAdvance;
    return;
  }
  FT_UInt index = FT_Get_Char_Index(face, ch);  // 0: the face's missing-glyph box
  FT_Int32 flags = FT_LOAD_TARGET_MONO;
  if (font->obliqueSynth) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, index, flags) != 0) {
    g.advance = font->spaceAdvance;
    return;
  }
  FT_GlyphSlot slot = face->glyph;
  if (font->obliqueSynth && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The slant of GDI's simulated italic, about 1 in 5, leaning right.
    FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // Simulated bold as GDI made it: every row smeared one pixel to the right,
  // and one pixel more advance.
  int extraColumn = font->emboldenSynth ? 1 : 0;
  g.advance = int32_t((slot->advance.x + 32) >> 6) + extraColumn;
  g.advanceReady = true;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    return;
  const FT_Bitmap& bitmap = slot->bitmap;
  int w = int(bitmap.width) + extraColumn;
  bool any = false;
  for (int y = 0; y < int(bitmap.rows); y++) {
    // Ink outside the cell is cut off, as Windows cuts glyphs at the face's
    // Windows ascent and descent: a full block then fills its cell exactly
    // and box drawing joins from row to row.
    int dy = y - slot->bitmap_top;
    if (dy < -font->ascent || dy >= font->cellHeight - font->ascent) continue;
    int x = 0;
    while (x < w) {
      auto ink = [&](int c) {
        return InkAt(bitmap, c, y) || (extraColumn && InkAt(bitmap, c - 1, y));
      };
      if (!ink(x)) {
        x++;
        continue;
      }
      int start = x;
      while (x < w && ink(x)) x++;
      InkSpan span{int16_t(dy), int16_t(slot->bitmap_left + start), int16_t(x - start)};
      g.spans.push_back(span);
      if (!any) {
        g.x0 = span.dx;
        g.y0 = span.dy;
        g.x1 = span.dx + span.length;
        g.y1 = span.dy + 1;
        any = true;
      }
      g.x0 = std::min<int32_t>(g.x0, span.dx);
      g.x1 = std::max<int32_t>(g.x1, span.dx + span.length);
      g.y1 = span.dy + 1;
    }
  }
}

// The advance alone, as RenderGlyph finds it: the hinted glyph is loaded but
// not rasterised, since a document measures every byte of each of its fonts
// and draws only a few of them.
int32_t AdvanceOf(TextFont* font, uint8_t byte) {
  Glyph& g = font->glyphs[byte];
  if (g.advanceReady) return g.advance;
  g.advanceReady = true;
  g.advance = font->spaceAdvance;
  uint32_t ch = Text_ByteToUnicode(font->codePage, byte);
  if (ch == 0) return g.advance;
  FT_Face face = font->face;
  FT_Int32 flags = FT_LOAD_TARGET_MONO;
  if (font->obliqueSynth) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), flags) != 0) return g.advance;
  g.advance = int32_t((face->glyph->advance.x + 32) >> 6) + (font->emboldenSynth ? 1 : 0);
  return g.advance;
}

inline const Glyph& GlyphOf(TextFont* font, uint8_t byte) {
  Glyph& g = font->glyphs[byte];
  if (!g.ready) RenderGlyph(font, byte);
  return g;
}

uint16_t Rgb555(uint32_t colorref) {
  uint32_t r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
  return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

void FillRow(const TextContext* c, const Box& clip, int64_t y, int64_t x0, int64_t x1) {
  if (y < clip.top || y >= clip.bottom) return;
  x0 = std::max(x0, clip.left);
  x1 = std::min(x1, clip.right);
  if (x0 >= x1) return;
  uint16_t* p = c->pixels + y * c->width + x0;
  std::fill(p, p + (x1 - x0), c->color);
}

int64_t ExtentOf(const TextContext* c, const char* text, int32_t length) {
  int64_t w = 0;
  for (int32_t i = 0; i < length; i++)
    w += AdvanceOf(c->font, static_cast<uint8_t>(text[i])) + int64_t(c->extra);
  return w;
}

// Draws the bytes with the cell's top-left at (x, y), inside clip (already
// within the target).
void DrawBytes(const TextContext* c, int64_t x, int64_t y, const char* text, int32_t length,
               Box clip) {
  TextFont* font = c->font;
  if (!font || !c->pixels || !text || length <= 0) return;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  int64_t baseline = y + font->ascent;
  int64_t pen = x;
  const int64_t width = c->width;
  for (int32_t i = 0; i < length; i++) {
    const Glyph& g = GlyphOf(font, static_cast<uint8_t>(text[i]));
    if (!g.spans.empty()) {
      if (pen + g.x0 >= clip.left && pen + g.x1 <= clip.right && baseline + g.y0 >= clip.top &&
          baseline + g.y1 <= clip.bottom) {
        // Wholly inside: no test per span. Indexes stay in int64 so that no
        // pointer is ever formed outside the target.
        int64_t origin = baseline * width + pen;
        for (const InkSpan& s : g.spans) {
          uint16_t* p = c->pixels + (origin + s.dy * width + s.dx);
          for (int k = 0; k < s.length; k++) p[k] = c->color;
        }
      } else if (pen + g.x1 > clip.left && pen + g.x0 < clip.right && baseline + g.y1 > clip.top &&
                 baseline + g.y0 < clip.bottom) {
        for (const InkSpan& s : g.spans)
          FillRow(c, clip, baseline + s.dy, pen + s.dx, pen + s.dx + s.length);
      }
    }
    pen += g.advance + int64_t(c->extra);
  }
  if (font->underline)
    for (int32_t r = 0; r < font->underlineThickness; r++)
      FillRow(c, clip, baseline + font->underlineTop + r, x, pen);
}

Box TargetBox(const TextContext* c) { return {0, 0, c->width, c->height}; }

}  // namespace

TextFont* Text_CreateFont(int32_t height, int32_t width, int32_t weight, int32_t italic,
                          int32_t underline, const char* face) {
  // DIVERGES(text-font-size-limit): GDI made a font of any size a document
  // asked for, at any cost in memory; beyond 2048 pixels none is made, and
  // documents already treat a null font as "no font".
  if (height < -kMaxCell || height > kMaxCell || width < -kMaxCell || width > kMaxCell)
    return nullptr;
  if (weight <= 0) weight = 400;  // GDI's "don't care"
  auto* font = new (std::nothrow) TextFont;
  if (!font) return nullptr;
  if (!TextFaces_Choose(face, weight, italic != 0, &font->choice)) {
    delete font;
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(TextFaces_Lock());
    FT_Library library = TextFaces_Library();
    font->fileBytes = TextFaces_FileBytes(font->choice.file);
    if (!library || !font->fileBytes ||
        FT_New_Memory_Face(library, font->fileBytes->data(), FT_Long(font->fileBytes->size()),
                           font->choice.index, &font->face) != 0) {
      font->face = nullptr;
      delete font;
      return nullptr;
    }
  }
  // fontconfig reports the weight and slant it was asked for when it expects
  // the renderer to synthesize them, so the face itself says what it is.
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(font->face, FT_SFNT_OS2));
  font->choice.faceIsBold =
      (font->face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
  font->choice.faceIsItalic = (font->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  font->emboldenSynth = weight >= 600 && !font->choice.faceIsBold;
  font->obliqueSynth = italic != 0 && !font->choice.faceIsItalic;
  font->underline = underline != 0;
  font->codePage = Text_CodePage();
  if (FT_Select_Charmap(font->face, FT_ENCODING_UNICODE) != 0 || !SizeFace(font, height, width)) {
    Text_DeleteFont(font);
    return nullptr;
  }
  FT_UInt space = FT_Get_Char_Index(font->face, ' ');
  if (space && FT_Load_Glyph(font->face, space, FT_LOAD_TARGET_MONO) == 0)
    font->spaceAdvance =
        int32_t((font->face->glyph->advance.x + 32) >> 6) + (font->emboldenSynth ? 1 : 0);
  return font;
}

void Text_DeleteFont(TextFont* font) {
  if (!font) return;
  if (font->face) {
    std::lock_guard<std::mutex> guard(TextFaces_Lock());
    FT_Done_Face(font->face);
  }
  delete font;
}

TextContext* Text_CreateContext() {
  // From the process heap, like the original's device contexts: a heap that
  // has nothing left makes no context.
  void* block = Sys_HeapAlloc(sizeof(TextContext));
  return block ? new (block) TextContext : nullptr;
}

void Text_DeleteContext(TextContext* context) {
  if (!context) return;
  context->~TextContext();
  Sys_HeapFree(context);
}

void Text_SetTarget(TextContext* context, uint16_t* pixels, int32_t width, int32_t height) {
  if (!context) return;
  bool usable = pixels && width > 0 && height > 0;
  context->pixels = usable ? pixels : nullptr;
  context->width = usable ? width : 0;
  context->height = usable ? height : 0;
}

TextFont* Text_SelectFont(TextContext* context, TextFont* font) {
  if (!context) return nullptr;
  TextFont* previous = context->font;
  context->font = font;
  return previous;
}

void Text_SetColor(TextContext* context, uint32_t colorref) {
  if (context) context->color = Rgb555(colorref);
}

void Text_SetCharacterExtra(TextContext* context, int32_t extra) {
  if (context) context->extra = extra;
}

void Text_GetCharWidths(TextContext* context, int32_t first, int32_t last, int32_t* widths) {
  if (!widths || first > last) return;
  for (int32_t b = first; b <= last; b++) {
    bool valid = context && context->font && b >= 0 && b <= 255;
    widths[b - first] = valid ? AdvanceOf(context->font, uint8_t(b)) : 0;
  }
}

void Text_GetExtent(TextContext* context, const char* text, int32_t length, int32_t* cx,
                    int32_t* cy) {
  int64_t w = 0, h = 0;
  if (context && context->font) {
    h = context->font->cellHeight;
    if (text && length > 0) w = ExtentOf(context, text, length);
  }
  if (cx) *cx = int32_t(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
  if (cy) *cy = int32_t(h);
}

void Text_Out(TextContext* context, int32_t x, int32_t y, const char* text, int32_t length) {
  if (!context) return;
  DrawBytes(context, x, y, text, length, TargetBox(context));
}

void Text_DrawInRect(TextContext* context, const char* text, int32_t length, int32_t left,
                     int32_t top, int32_t right, int32_t bottom, TextAlign align) {
  if (!context || !context->font || !text || length <= 0) return;
  Box box = TargetBox(context);
  Box clip{std::max<int64_t>(left, box.left), std::max<int64_t>(top, box.top),
           std::min<int64_t>(right, box.right), std::min<int64_t>(bottom, box.bottom)};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  int64_t w = ExtentOf(context, text, length);
  int64_t x = left;
  if (align == TEXT_ALIGN_RIGHT) {
    x = int64_t(right) - w;
  } else if (align == TEXT_ALIGN_CENTER) {
    // Rounded down, so that text one pixel too wide to centre evenly leans left.
    int64_t room = int64_t(right) - left - w;
    x = left + (room >= 0 ? room / 2 : -((-room + 1) / 2));
  }
  DrawBytes(context, x, top, text, length, clip);
}

void Text_GetFontInfo(TextFont* font, TextFontInfo* info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  if (!font) return;
  auto copy = [](char* to, size_t size, const std::string& from) {
    size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = 0;
  };
  copy(info->family, sizeof info->family, font->choice.family);
  copy(info->style, sizeof info->style, font->choice.style);
  copy(info->file, sizeof info->file, font->choice.file);
  info->syntheticBold = font->emboldenSynth ? 1 : 0;
  info->syntheticItalic = font->obliqueSynth ? 1 : 0;
  info->codePage = font->codePage;
  info->cellHeight = font->cellHeight;
  info->ascent = font->ascent;
}

int32_t Text_CountMissingGlyphs(TextFont* font) {
  if (!font) return 0;
  int32_t missing = 0;
  for (int b = 0x20; b <= 0xFF; b++) {
    uint32_t ch = Text_ByteToUnicode(font->codePage, uint8_t(b));
    if (ch && FT_Get_Char_Index(font->face, ch) == 0) missing++;
  }
  return missing;
}
