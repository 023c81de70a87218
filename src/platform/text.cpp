// The text service over FreeType: GDI-style fonts (cell height, average
// width, weight, italic, underline, face name), advance widths, extents and
// drawing of OEM byte strings into RGB555 pixels without antialiasing. A font
// keeps its metrics and the advances it has measured; its FreeType face and
// the cache of its glyphs, rendered once as runs of ink pixels, are held by
// the fonts used last only (kLiveFaces of them), and made again, alike, when
// an evicted font is used.
#include "platform/text.h"

#include "platform/system.h"
#include "platform/text_faces.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <new>
#include <tuple>

namespace {

// Sizes beyond these make no sense on a 640x480 page and would only cost
// memory; such a font cannot be made.
constexpr int32_t kMaxCell = 2048;

// Fonts that hold their FreeType face and glyphs at once, over all fonts of
// the process: a face and its glyphs take some 45 KB, and a page can ask
// for any number of different fonts.
// DIVERGES(text-faces-evicted): GDI kept all of a font for as long as the
// font lived; here the fonts used longest ago give up their face and glyphs
// and make them again, alike, when they are used, so that a page of
// thousands of fonts does not take gigabytes.
constexpr int kLiveFaces = 256;

// One horizontal run of ink, relative to the pen on the baseline.
struct InkSpan {
  int16_t dy;
  int16_t dx;
  int16_t length;
};

struct Glyph {
  bool ready = false;  // ink rendered
  // The ink's bounding box relative to the pen on the baseline: [x0, x1) x [y0, y1).
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<InkSpan> spans;
};

struct Box {
  int64_t left, top, right, bottom;  // [left, right) x [top, bottom)
};

}  // namespace

namespace {
constexpr int32_t kUnknownAdvance = INT32_MIN;
}  // namespace

// What fonts made alike share: the face chosen, its size and metrics, the
// advances measured so far and, while it is live, the FreeType face and the
// glyphs rendered. Fonts of one face, height, width, weight class, slant
// and code page are alike in every width and pixel (underline is drawn
// over them), so a later font of the same request (another document's,
// the next page's) draws with glyphs already rendered.
struct FontCore {
  std::tuple<std::string, int, int32_t, int32_t, bool, bool, int32_t> key;
  TextFaceChoice choice;
  std::shared_ptr<const std::vector<uint8_t>> fileBytes;  // what face reads from
  FT_F26Dot6 charWidth = 0, charHeight = 0;               // the size set on the face
  int32_t cellHeight = 0;
  int32_t ascent = 0;
  int32_t underlineTop = 0;  // rows below the baseline
  int32_t underlineThickness = 1;
  bool emboldenSynth = false;
  bool obliqueSynth = false;
  int32_t codePage = 437;
  int32_t spaceAdvance = 0;
  // Advances measured so far (measuring needs no ink, and no face once
  // known); kUnknownAdvance until then. Read without the lock.
  std::array<std::atomic<int32_t>, 256> advances;
  // The face and the glyphs, while the core is live; LiveLock guards them,
  // the links and the count of users.
  FT_Face face = nullptr;
  std::unique_ptr<std::array<Glyph, 256>> glyphs;
  FontCore* newer = nullptr;  // towards the core used last
  FontCore* older = nullptr;
  int users = 0;                    // fonts made over it
  FontCore* newerUnused = nullptr;  // while no font uses it
  FontCore* olderUnused = nullptr;
  FontCore() {
    for (auto& a : advances) a.store(kUnknownAdvance, std::memory_order_relaxed);
  }
};

struct TextFont {
  FontCore* core = nullptr;
  bool underline = false;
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
// a GDI width asks for is this average in pixels. The same for every size,
// so kept per face.
std::mutex g_averageLock;
std::map<std::pair<std::string, int>, double> g_averages;

double MeasureAverageAsciiAdvance(FT_Face face) {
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

double AverageAsciiAdvance(FontCore* font) {
  std::pair<std::string, int> key{font->choice.file, font->choice.index};
  {
    std::lock_guard<std::mutex> guard(g_averageLock);
    auto found = g_averages.find(key);
    if (found != g_averages.end()) return found->second;
  }
  double average = MeasureAverageAsciiAdvance(font->face);
  std::lock_guard<std::mutex> guard(g_averageLock);
  g_averages[key] = average;
  return average;
}

// The hinted advances of printable ASCII at a horizontal size, on average.
double HintedAsciiAverage(FontCore* font, double xPpem, double yPpem) {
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
using FitKey = std::tuple<std::string, int, long, int32_t, bool>;
std::mutex g_fitLock;
std::map<FitKey, double> g_fitted;

double FitWidth(FontCore* font, double xPpem, double yPpem, int32_t width) {
  std::mutex& lock = g_fitLock;
  std::map<FitKey, double>& fitted = g_fitted;
  FitKey key{font->choice.file, font->choice.index, std::lround(yPpem * 64), width,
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
bool SizeFace(FontCore* font, int32_t height, int32_t width) {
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
  double xPpem = width != 0 ? std::abs(width) * upem / AverageAsciiAdvance(font) : yPpem;
  if (yPpem < 1) yPpem = 1;
  if (xPpem < 1) xPpem = 1;
  if (width != 0) xPpem = FitWidth(font, xPpem, yPpem, std::abs(width));
  font->charWidth = FT_F26Dot6(std::lround(xPpem * 64));
  font->charHeight = FT_F26Dot6(std::lround(yPpem * 64));
  if (FT_Set_Char_Size(face, font->charWidth, font->charHeight, 72, 72) != 0) return false;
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

// --- Live faces ---------------------------------------------------------------
// The fonts that hold a face, from the one used last to the one used
// longest ago. The lock is held whenever a face or a glyph cache is used,
// made or released, so that no thread's font loses its face in mid-use.
std::mutex& LiveLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: fonts may outlive statics
  return *lock;
}
FontCore* g_newest = nullptr;
FontCore* g_oldest = nullptr;
int g_liveCount = 0;

void Unlink(FontCore* font) {
  (font->newer ? font->newer->older : g_newest) = font->older;
  (font->older ? font->older->newer : g_oldest) = font->newer;
  font->newer = font->older = nullptr;
  g_liveCount--;
}

void LinkNewest(FontCore* font) {
  font->older = g_newest;
  font->newer = nullptr;
  (g_newest ? g_newest->newer : g_oldest) = font;
  g_newest = font;
  g_liveCount++;
}

void CloseFace(FontCore* font) {
  if (font->face) {
    std::lock_guard<std::mutex> guard(TextFaces_Lock());
    FT_Done_Face(font->face);
  }
  font->face = nullptr;
  font->glyphs.reset();
}

// Gives up the faces used longest ago beyond kLiveFaces, never keep's.
void EvictBeyondLimit(const FontCore* keep) {
  while (g_liveCount > kLiveFaces && g_oldest && g_oldest != keep) {
    FontCore* old = g_oldest;
    Unlink(old);
    CloseFace(old);
  }
}

// The cores no font uses, kept for a font made alike later: at most this
// many, the one unused longest ago going first.
constexpr int kKeptUnused = 256;
FontCore* g_newestUnused = nullptr;
FontCore* g_oldestUnused = nullptr;
int g_unusedCount = 0;

using CoreKey = decltype(FontCore::key);
std::map<CoreKey, FontCore*>& Cores() {
  static auto* cores = new std::map<CoreKey, FontCore*>;  // never destroyed, as the lock
  return *cores;
}

void UnlinkUnused(FontCore* core) {
  (core->newerUnused ? core->newerUnused->olderUnused : g_newestUnused) = core->olderUnused;
  (core->olderUnused ? core->olderUnused->newerUnused : g_oldestUnused) = core->newerUnused;
  core->newerUnused = core->olderUnused = nullptr;
  g_unusedCount--;
}

void LinkNewestUnused(FontCore* core) {
  core->olderUnused = g_newestUnused;
  core->newerUnused = nullptr;
  (g_newestUnused ? g_newestUnused->newerUnused : g_oldestUnused) = core;
  g_newestUnused = core;
  g_unusedCount++;
}

// With LiveLock held: a core no font uses, gone.
void DestroyCore(FontCore* core) {
  UnlinkUnused(core);
  if (core->face) {
    Unlink(core);
    CloseFace(core);
  }
  auto found = Cores().find(core->key);
  if (found != Cores().end() && found->second == core) Cores().erase(found);
  delete core;
}

void DestroyUnusedBeyond(int kept) {
  while (g_unusedCount > kept) DestroyCore(g_oldestUnused);
}

bool OpenFace(FontCore* font) {
  std::lock_guard<std::mutex> guard(TextFaces_Lock());
  FT_Library library = TextFaces_Library();
  if (!library || !font->fileBytes ||
      FT_New_Memory_Face(library, font->fileBytes->data(), FT_Long(font->fileBytes->size()),
                         font->choice.index, &font->face) != 0) {
    font->face = nullptr;
    return false;
  }
  return true;
}

// With LiveLock held: the font's face and glyphs, made again as they were
// made first (the same file, character map and size) when the font was
// evicted; the font becomes the newest. False only when the face cannot be
// made again (no memory).
bool Live(FontCore* font) {
  if (font->face) {
    if (font != g_newest) {
      Unlink(font);
      LinkNewest(font);
    }
    return true;
  }
  if (!OpenFace(font)) return false;
  if (FT_Select_Charmap(font->face, FT_ENCODING_UNICODE) != 0 ||
      FT_Set_Char_Size(font->face, font->charWidth, font->charHeight, 72, 72) != 0) {
    CloseFace(font);
    return false;
  }
  font->glyphs = std::make_unique<std::array<Glyph, 256>>();
  LinkNewest(font);
  EvictBeyondLimit(font);
  return true;
}

void RenderGlyph(FontCore* font, uint8_t byte) {
  Glyph& g = (*font->glyphs)[byte];
  g.ready = true;
  uint32_t ch = Text_ByteToUnicode(font->codePage, byte);
  FT_Face face = font->face;
  int32_t advance = font->spaceAdvance;
  auto known = [&] { font->advances[byte].store(advance, std::memory_order_relaxed); };
  if (ch == 0) return known();
  FT_UInt index = FT_Get_Char_Index(face, ch);  // 0: the face's missing-glyph box
  FT_Int32 flags = FT_LOAD_TARGET_MONO;
  if (font->obliqueSynth) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, index, flags) != 0) return known();
  FT_GlyphSlot slot = face->glyph;
  if (font->obliqueSynth && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // The slant of GDI's simulated italic, about 1 in 5, leaning right.
    FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  // Simulated bold as GDI made it: every row smeared one pixel to the right,
  // and one pixel more advance.
  int extraColumn = font->emboldenSynth ? 1 : 0;
  advance = int32_t((slot->advance.x + 32) >> 6) + extraColumn;
  known();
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

// With LiveLock held and the font live: the advance alone, as RenderGlyph
// finds it: the hinted glyph is loaded but not rasterised, since a document
// measures the bytes of each of its fonts and draws only a few of them.
int32_t MeasureAdvance(FontCore* font, uint8_t byte) {
  int32_t advance = font->spaceAdvance;
  uint32_t ch = Text_ByteToUnicode(font->codePage, byte);
  FT_Face face = font->face;
  FT_Int32 flags = FT_LOAD_TARGET_MONO;
  if (font->obliqueSynth) flags |= FT_LOAD_NO_BITMAP;
  if (ch != 0 && FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), flags) == 0)
    advance = int32_t((face->glyph->advance.x + 32) >> 6) + (font->emboldenSynth ? 1 : 0);
  font->advances[byte].store(advance, std::memory_order_relaxed);
  return advance;
}

// The advance of a byte: known once measured, else measured on the face
// (made live for it); a font whose face cannot be made again measures 0.
int32_t AdvanceOf(FontCore* font, uint8_t byte) {
  int32_t known = font->advances[byte].load(std::memory_order_relaxed);
  if (known != kUnknownAdvance) return known;
  std::lock_guard<std::mutex> guard(LiveLock());
  known = font->advances[byte].load(std::memory_order_relaxed);  // another thread's, meanwhile
  if (known != kUnknownAdvance) return known;
  if (!Live(font)) return 0;
  return MeasureAdvance(font, byte);
}

// With LiveLock held and the font live.
inline const Glyph& GlyphOf(FontCore* font, uint8_t byte) {
  Glyph& g = (*font->glyphs)[byte];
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
    w += AdvanceOf(c->font->core, static_cast<uint8_t>(text[i])) + int64_t(c->extra);
  return w;
}

// Draws the bytes with the cell's top-left at (x, y), inside clip (already
// within the target).
void DrawBytes(const TextContext* c, int64_t x, int64_t y, const char* text, int32_t length,
               Box clip) {
  if (!c->font || !c->pixels || !text || length <= 0) return;
  FontCore* font = c->font->core;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  std::lock_guard<std::mutex> guard(LiveLock());
  if (!Live(font)) return;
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
    pen += font->advances[static_cast<uint8_t>(text[i])].load(std::memory_order_relaxed) +
           int64_t(c->extra);
  }
  if (c->font->underline)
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
  TextFaceChoice choice;
  if (!TextFaces_Choose(face, weight, italic != 0, &choice)) return nullptr;
  CoreKey key{choice.file,   choice.index, height,         width,
              weight >= 600, italic != 0,  Text_CodePage()};
  auto* made = new (std::nothrow) TextFont;
  if (!made) return nullptr;
  made->underline = underline != 0;
  {
    std::lock_guard<std::mutex> guard(LiveLock());
    auto found = Cores().find(key);
    if (found != Cores().end()) {
      FontCore* core = found->second;
      if (core->users++ == 0) UnlinkUnused(core);
      made->core = core;
      return made;
    }
  }
  auto* font = new (std::nothrow) FontCore;
  if (!font) {
    delete made;
    return nullptr;
  }
  font->key = key;
  font->choice = choice;
  {
    std::lock_guard<std::mutex> guard(TextFaces_Lock());
    font->fileBytes = TextFaces_FileBytes(font->choice.file);
  }
  if (!OpenFace(font)) {
    delete font;
    delete made;
    return nullptr;
  }
  // fontconfig reports the weight and slant it was asked for when it expects
  // the renderer to synthesize them, so the face itself says what it is.
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(font->face, FT_SFNT_OS2));
  font->choice.faceIsBold =
      (font->face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
  font->choice.faceIsItalic = (font->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  font->emboldenSynth = weight >= 600 && !font->choice.faceIsBold;
  font->obliqueSynth = italic != 0 && !font->choice.faceIsItalic;
  font->codePage = std::get<6>(key);
  if (FT_Select_Charmap(font->face, FT_ENCODING_UNICODE) != 0 || !SizeFace(font, height, width)) {
    CloseFace(font);
    delete font;
    delete made;
    return nullptr;
  }
  FT_UInt space = FT_Get_Char_Index(font->face, ' ');
  if (space && FT_Load_Glyph(font->face, space, FT_LOAD_TARGET_MONO) == 0)
    font->spaceAdvance =
        int32_t((font->face->glyph->advance.x + 32) >> 6) + (font->emboldenSynth ? 1 : 0);
  font->glyphs = std::make_unique<std::array<Glyph, 256>>();
  std::lock_guard<std::mutex> guard(LiveLock());
  auto [at, added] = Cores().try_emplace(key, font);
  if (!added) {
    // Another thread made the same core meanwhile: its is the one.
    CloseFace(font);
    delete font;
    font = at->second;
    if (font->users++ == 0) UnlinkUnused(font);
    made->core = font;
    return made;
  }
  font->users = 1;
  LinkNewest(font);
  EvictBeyondLimit(font);
  made->core = font;
  return made;
}

int32_t Text_FaceNumber(const char* face, int32_t weight, int32_t italic) {
  if (weight <= 0) weight = 400;  // as Text_CreateFont takes it
  TextFaceChoice choice;
  if (!TextFaces_Choose(face, weight, italic != 0, &choice)) return 0;
  return TextFaces_Number(choice);
}

void Text_DeleteFont(TextFont* font) {
  if (!font) return;
  {
    std::lock_guard<std::mutex> guard(LiveLock());
    FontCore* core = font->core;
    if (--core->users == 0) {
      LinkNewestUnused(core);
      DestroyUnusedBeyond(kKeptUnused);
    }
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
    widths[b - first] = valid ? AdvanceOf(context->font->core, uint8_t(b)) : 0;
  }
}

void Text_GetExtent(TextContext* context, const char* text, int32_t length, int32_t* cx,
                    int32_t* cy) {
  int64_t w = 0, h = 0;
  if (context && context->font) {
    h = context->font->core->cellHeight;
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
  const FontCore* core = font->core;
  auto copy = [](char* to, size_t size, const std::string& from) {
    size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = 0;
  };
  copy(info->family, sizeof info->family, core->choice.family);
  copy(info->style, sizeof info->style, core->choice.style);
  copy(info->file, sizeof info->file, core->choice.file);
  info->syntheticBold = core->emboldenSynth ? 1 : 0;
  info->syntheticItalic = core->obliqueSynth ? 1 : 0;
  info->codePage = core->codePage;
  info->cellHeight = core->cellHeight;
  info->ascent = core->ascent;
}

int32_t Text_CountMissingGlyphs(TextFont* font) {
  if (!font) return 0;
  FontCore* core = font->core;
  std::lock_guard<std::mutex> guard(LiveLock());
  if (!Live(core)) return 0;
  int32_t missing = 0;
  for (int b = 0x20; b <= 0xFF; b++) {
    uint32_t ch = Text_ByteToUnicode(core->codePage, uint8_t(b));
    if (ch && FT_Get_Char_Index(core->face, ch) == 0) missing++;
  }
  return missing;
}

int32_t TextFaces_LiveFonts() {
  std::lock_guard<std::mutex> guard(LiveLock());
  return g_liveCount;
}

void TextFaces_ForgetMeasures(bool fits) {
  {
    std::lock_guard<std::mutex> guard(LiveLock());
    DestroyUnusedBeyond(0);
  }
  if (!fits) return;
  {
    std::lock_guard<std::mutex> guard(g_averageLock);
    g_averages.clear();
  }
  std::lock_guard<std::mutex> guard(g_fitLock);
  g_fitted.clear();
}
