// tavrik-specimen: a picture of every way the reader draws text, for authors
// and for checking the fonts of a machine: the FTPE styles, a range of FTSZ
// sizes, the common Windows face names with the faces that stand in for
// them, the bitmap font, and the 256-byte tables of the default face.
#include "base/magazine.h"
#include "common/tool_file.h"
#include "common/tool_font.h"
#include "fonts/bitmap_font.h"
#include "platform/bass.h"
#include "platform/system.h"
#include "platform/text.h"
#include "resources/archive_pack.h"

#include <png.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Renders one tall picture and saves it as a PNG, or with --write-fnt saves only a rasterised
// bitmap font. Page owns the 15-bit pixel buffer, the text context that draws into it and a cursor
// y; each section draws at the cursor and moves it down by the height it used, so the order of
// calls in main is the order on the page. Bitmap glyphs go into the same buffer through
// Page::picture. LoadBitmapFont changes the current folder for a moment and CodePageTables changes
// the code page, and both set it back before they return. WritePng turns the used rows into RGB.
const char kUsage[] =
    "usage: tavrik-specimen OUT.png [FOLDER]\n"
    "       tavrik-specimen --write-fnt OUT.fnt\n"
    "\n"
    "Draws the specimen into OUT.png. The bitmap font comes from DATA/font1.fnt\n"
    "in FOLDER/tavrik.rs (FOLDER defaults to the current folder); without one,\n"
    "an 8x16 font rasterised from the default face is shown instead.\n"
    "--write-fnt writes that rasterised font as a 4096-byte .fnt file.\n"
    "Exit codes: 0 done, 1 failed, 2 wrong usage.\n";

constexpr int32_t kWidth = 1400;
// An upper bound: the sections as they stand end with y at 1794, so main writes 1804 rows. A new
// section has to fit in the remaining rows, or this must grow, because main cuts the picture at
// kHeight.
constexpr int32_t kHeight = 2100;

// Pass it by reference only: a copy would hold the same context and delete it a second time, and
// that context would still draw into the first page's pixels.
struct Page {
  // The background is 0x0008, which is blue 8 of 31 with no red or green; WritePng turns it into
  // RGB 0, 0, 65. The buffer must keep its size, since the context holds a pointer into it.
  std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0x0008);
  TextContext* context = Text_CreateContext();
  int32_t y = 8;
  Page() { Text_SetTarget(context, pixels.data(), kWidth, kHeight); }
  ~Page() { Text_DeleteContext(context); }
  // A view of the same buffer for the BitmapFont calls, so both kinds of text end up in one image.
  Picture picture() { return {kWidth, kHeight, pixels.data()}; }
};

// Draws text with a font made for it; returns the x after it.
int32_t Draw(Page& page, int32_t x, int32_t y, const std::string& text, int32_t height,
             int32_t width, int32_t weight, int32_t italic, int32_t underline, const char* face,
             uint32_t colorref) {
  // Height comes before width here, the reverse of the "width, height" order in the labels of
  // Sizes.
  TextFont* font = Text_CreateFont(height, width, weight, italic, underline, face);
  // Without a font nothing is drawn and x comes back unchanged, so what follows on the row moves
  // left into the gap.
  if (!font) return x;
  Text_SelectFont(page.context, font);
  Text_SetColor(page.context, colorref);
  Text_Out(page.context, x, y, text.data(), int32_t(text.size()));
  // The extent has to be measured while the font is still selected, as it is the width of this
  // text in this font.
  int32_t cx = 0, cy = 0;
  Text_GetExtent(page.context, text.data(), int32_t(text.size()), &cx, &cy);
  // Deselected before it is deleted, so that the context is not left pointing at a dead font.
  // Callers therefore find no font selected after Draw.
  Text_SelectFont(page.context, nullptr);
  Text_DeleteFont(font);
  return x + cx;
}

// Takes 38 rows in all: 10 of space above, then 28 for the 22-high line.
void Heading(Page& page, const std::string& text) {
  page.y += 10;
  Draw(page, 10, page.y, text, 22, 0, 700, 0, 0, "Arial", 0x00FFFF);
  page.y += 28;
}

// Names the face that was really chosen for a request, which may differ from the name asked for,
// and adds "+bold" or "+italic" when that style is marked as synthetic.
std::string Describe(TextFont* font) {
  TextFontInfo info;
  Text_GetFontInfo(font, &info);
  std::string s = std::string(info.family) + " " + info.style;
  if (info.syntheticBold) s += " +bold";
  if (info.syntheticItalic) s += " +italic";
  return s;
}

const char kSample[] = "The quick brown fox jumps over the lazy dog. 0123456789 &<>#*";
// Letters of code page 437 beyond ASCII: accented Latin, shades and boxes.
const char kSample437[] =
    "\x80\x81\x82\x83\x84\x8E\x99\x9A\xA4\xA5\xE1 \xB0\xB1\xB2\xDB \xC9\xCD\xBB\xC8\xCD\xBC";

void Styles(Page& page) {
  Heading(page, "FTPE styles at FTSZ 8, 16 (default face, then Arial and Times New Roman)");
  struct Style {
    const char* keyword;
    int32_t weight, italic, underline;
  } styles[] = {{"NORM", 400, 0, 0}, {"BOLD", 700, 0, 0}, {"ITAL", 400, 1, 0}, {"UNDE", 400, 0, 1},
                {"UNBO", 700, 0, 1}, {"ITBO", 700, 1, 0}, {"IUBO", 700, 1, 1}};
  // Three faces with seven styles each give 21 rows; each row holds the keyword, the sample and
  // the name of the face found.
  for (const char* face : {"", "Arial", "Times New Roman"}) {
    for (const Style& s : styles) {
      Draw(page, 10, page.y, s.keyword, 16, 8, 400, 0, 0, "", 0xC0C0C0);
      // Draw deletes the font it makes, so the label needs one of its own, made with the same
      // arguments as the sample below.
      TextFont* font = Text_CreateFont(16, 8, s.weight, s.italic, s.underline, face);
      std::string label = Describe(font);
      Text_DeleteFont(font);
      int32_t x = Draw(page, 60, page.y, std::string(kSample) + " " + kSample437, 16, 8, s.weight,
                       s.italic, s.underline, face, 0xFFFFFF);
      // Labels line up at x 1060 unless the sample runs further: a sample ending at 1100 puts its
      // label at 1116.
      Draw(page, std::max(x + 16, 1060), page.y, label, 16, 0, 400, 0, 0, "Arial", 0x80FF80);
      page.y += 18;
    }
    page.y += 6;
  }
}

void Sizes(Page& page) {
  Heading(page, "FTSZ width, height (default face bold italic, the documents' start, and Arial)");
  struct Size {
    int32_t width, height;
  } sizes[] = {{4, 8},   {5, 10},  {6, 12}, {7, 14},  {8, 16},
               {10, 20}, {12, 24}, {0, 24}, {16, 32}, {20, 40}};
  for (const Size& s : sizes) {
    char label[32];
    std::snprintf(label, sizeof label, "%i, %i", s.width, s.height);
    Draw(page, 10, page.y, label, 16, 8, 400, 0, 0, "", 0xC0C0C0);
    // The pair is swapped into Draw's order of height, then width.
    int32_t x = Draw(page, 90, page.y, "Tavrik reads \x84\x94\x81 \xB0\xDB", s.height, s.width, 700,
                     1, 0, "", 0xFFFFFF);
    Draw(page, x + 30, page.y, "Arial at the same size", s.height, s.width, 400, 0, 0, "Arial",
         0xFFD0A0);
    // The label is 16 high, so smaller sizes still take a full row: 4, 8 moves down 20 and 20, 40
    // moves down 44.
    page.y += std::max(s.height, 16) + 4;
  }
}

void Faces(Page& page) {
  Heading(page, "Face names (FTNM) at FTSZ 0, 18: regular and bold italic, and the face chosen");
  // The last two entries, a made-up name and an empty one, take the same path as the others, so
  // their labels show what is chosen when the name cannot be matched.
  const char* faces[] = {
      "Arial",         "Times New Roman", "Courier New",  "Verdana",    "Tahoma",
      "Comic Sans MS", "Georgia",         "Trebuchet MS", "Impact",     "Lucida Console",
      "MS Sans Serif", "Arial Narrow",    "Terminal",     "NoSuchFace", ""};
  for (const char* face : faces) {
    Draw(page, 10, page.y, face[0] ? face : "(empty)", 16, 0, 400, 0, 0, "Arial", 0xC0C0C0);
    int32_t x = Draw(page, 180, page.y, "Pack my box with five dozen jugs", 18, 0, 400, 0, 0, face,
                     0xFFFFFF);
    // x now becomes the end of the second sample, so that the label below clears both.
    x = Draw(page, x + 16, page.y, "Pack my box", 18, 0, 700, 1, 0, face, 0xFFFFFF);
    TextFont* regular = Text_CreateFont(18, 0, 400, 0, 0, face);
    TextFont* boldItalic = Text_CreateFont(18, 0, 700, 1, 0, face);
    std::string label = Describe(regular) + "  /  " + Describe(boldItalic);
    Text_DeleteFont(regular);
    Text_DeleteFont(boldItalic);
    Draw(page, std::max(x + 16, 860), page.y + 2, label, 16, 0, 400, 0, 0, "Arial", 0x80FF80);
    page.y += 22;
  }
}

// Lays the glyphs out in 8 rows of 32, in cells of 12 by 18. Code 65 is column 1 of row 2 and
// lands at x 22, top + 36.
void BitmapSection(Page& page, BitmapFont* font, const std::string& source) {
  Heading(page, "Bitmap font (" + source + "): the 256 glyphs, text and filled text");
  int32_t top = page.y;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int ch = 0; ch < 256; ch++)
    BitmapFont_DrawChar(font, page.picture(), uint8_t(ch), 0x7FFF, 10 + (ch % 32) * 12,
                        top + (ch / 32) * 18);
  page.y = top + 8 * 18 + 6;
  BitmapFont_DrawText(font, page.picture(), "BitmapFont_DrawText: Tavrik 2, four glyphs a pass.",
                      0x03FF, 10, page.y);
  page.y += 20;
  BitmapFont_DrawTextFilled(font, page.picture(),
                            "BitmapFont_DrawTextFilled: a link under the pointer", 0x7C00, 10,
                            page.y);
  page.y += 22;
}

// Draws three tables side by side, one for each code page, with the high half of the byte choosing
// the row and the low half the column.
void CodePageTables(Page& page) {
  Heading(page,
          "The 256 bytes of the default face (FTSZ 8, 16, NORM) in code pages 437, 852 and 866");
  int32_t top = page.y;
  int32_t left = 10;
  for (int32_t cp : {437, 852, 866}) {
    // Set before the font is made, so that making it, counting its missing glyphs and drawing the
    // bytes all happen under the same page.
    Text_SetCodePage(cp);
    TextFont* font = Text_CreateFont(16, 8, 400, 0, 0, "");
    char title[48];
    std::snprintf(title, sizeof title, "code page %i (%i missing)", cp,
                  Text_CountMissingGlyphs(font));
    Draw(page, left + 24, top, title, 16, 0, 700, 0, 0, "Arial", 0xFFFFFF);
    // Has to follow the title, because Draw leaves the context with no font selected.
    Text_SelectFont(page.context, font);
    for (int b = 0; b < 256; b++) {
      // Byte 0xE1 is column 1, row 14: in the first table, where left is 10, that is x 60 and y
      // top + 332.
      int32_t x = left + 24 + (b % 16) * 26, y = top + 24 + (b / 16) * 22;
      char byte = char(b);
      Text_SetColor(page.context, 0xFFFFFF);
      Text_Out(page.context, x, y, &byte, 1);
    }
    Text_SelectFont(page.context, nullptr);
    Text_DeleteFont(font);
    for (int i = 0; i < 16; i++) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%X", i);
      // The low digit goes under each column, in a 17th row below the table, and the next line
      // puts the high digit left of each row.
      Draw(page, left + 24 + i * 26, top + 24 + 16 * 22, hex, 12, 0, 400, 0, 0, "Arial", 0x808080);
      Draw(page, left + 4, top + 24 + i * 22 + 2, hex, 12, 0, 400, 0, 0, "Arial", 0x808080);
    }
    // A table is 24 + 16 * 26 = 440 wide, which leaves a gap of 20. The third starts at 930 and
    // ends at 1370, inside the 1400 of the page.
    left += 460;
  }
  // The loop ends with 866 set; this keeps that choice from outliving the tables.
  Text_SetCodePage(0);
  page.y = top + 24 + 17 * 22;
}

// Declared ahead of its body because LoadBitmapFont needs it first.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// An archive that is absent or cannot be listed counts as one without a font, and the caller then
// falls back to the rasterised one.
bool HasFontEntry(const fs::path& archive) {
  std::vector<ResPackListing> listing;
  std::string error;
  if (!Sys_FileExists(archive.string().c_str()) ||
      !ResPack_List(archive.string(), &listing, &error))
    return false;
  // 4096 bytes are 256 glyphs of 16 rows at one byte a row, the 8x16 size given to
  // BitmapFont_Init. An entry of another size is passed over. Either path separator is accepted,
  // but the letter case must match.
  for (const ResPackListing& e : listing)
    if (e.size == 4096 && (e.name == "DATA/font1.fnt" || e.name == "DATA\\font1.fnt")) return true;
  return false;
}

// Loads the bitmap font from the folder's archive, or from the rasterised
// default face, through a scratch archive; says which in *source. The
// folder's archive is read through the tools' bounded reader (a pipe or a
// device in its place is refused, not waited on) and copied there first.
bool LoadBitmapFont(const fs::path& folder, BitmapFont* font, std::string* source) {
  fs::path previous = fs::current_path();
  // The process id keeps two runs at the same time out of each other's scratch folder.
  fs::path scratch = fs::temp_directory_path() / ("tavrik-specimen-" + std::to_string(getpid()));
  fs::create_directories(scratch);
  // Removes the scratch folder on every way out, the early returns included. The error_code form
  // is used because an exception leaving a destructor would end the program.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{scratch};
  fs::path archive = folder / kResArchiveName;
  fs::path copy = scratch / kResArchiveName;
  std::vector<uint8_t> bytes;
  std::string error;
  ToolFileResult read = ToolFile_Read(archive.string(), &bytes, &error);
  // A missing archive is an ordinary case that leads to the rasterised font; any other failure to
  // read ends the run.
  if (read != TOOL_FILE_OK && read != TOOL_FILE_MISSING) {
    std::fprintf(stderr, "tavrik-specimen: %s\n", error.c_str());
    return false;
  }
  // The tests run in this order because HasFontEntry looks at the copy, which exists only once the
  // write has succeeded. If one of them fails, the other branch puts an archive with the single
  // font entry at the same path.
  if (read == TOOL_FILE_OK && WriteWholeFile(copy.string(), bytes) && HasFontEntry(copy)) {
    *source = "DATA/font1.fnt of " + archive.string();
  } else {
    if (!ResPack_Write(copy.string(), {{kBitmapFontFile, ToolFont_RasteriseFnt()}}, &error)) {
      std::fprintf(stderr, "tavrik-specimen: %s\n", error.c_str());
      return false;
    }
    *source = "rasterised from the default face; no DATA/font1.fnt found";
  }
  // BitmapFont_Init is given only the entry's name, so the archive is picked by the current
  // folder. The old folder must be back before the function returns, since Cleanup then deletes
  // the scratch one.
  fs::current_path(scratch);
  BitmapFont_Init(font, kBitmapFontFile, 8, 16);
  fs::current_path(previous);
  return true;
}

// libpng writes through the file service; a short write ends in the
// setjmp below.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* f = static_cast<SysFile*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in WritePng, which closes and removes the
  // file.
  if (Sys_FileWrite(f, data, length) != length) png_error(png, "write failed");
}
// Must be given even though it does nothing: in place of a null libpng installs its own stdio
// flush, which would take the SysFile for a FILE.
void PngFlush(png_structp) {}

// Writes bytes as the whole of path; a file not written whole is removed.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  SysFile* f = Sys_FileOpen(path.c_str(), SYS_FILE_WRITE);
  if (!f) return false;
  bool ok = Sys_FileWrite(f, bytes.data(), bytes.size()) == bytes.size();
  // The close stands first so that it runs whether or not the write succeeded. A failed close
  // counts as a failed write.
  if (!Sys_FileClose(f) || !ok) {
    Sys_FileRemove(path.c_str());
    return false;
  }
  return true;
}

// height may be less than the buffer holds; only the first height rows are written. The buffer
// must hold at least width * height pixels.
bool WritePng(const std::string& path, const std::vector<uint16_t>& pixels, int32_t width,
              int32_t height) {
  SysFile* f = Sys_FileOpen(path.c_str(), SYS_FILE_WRITE);
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The null test must come first, because png_jmpbuf needs a valid png. setjmp gives 0 on the
  // first pass; a later png_error comes back here with another value, so one branch cleans up
  // after both kinds of failure.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Sys_FileClose(f);
    Sys_FileRemove(path.c_str());
    return false;
  }
  png_set_write_fn(png, f, PngWrite, PngFlush);
  png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int32_t y = 0; y < height; y++) {
    for (int32_t x = 0; x < width; x++) {
      uint16_t p = pixels[size_t(y) * width + x];
      // Each 5-bit channel is stretched to 8 bits, so that 31 becomes 255 and 16 becomes 131. Red
      // is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; the top bit is ignored.
      row[3 * x] = uint8_t(((p >> 10) & 31) * 255 / 31);
      row[3 * x + 1] = uint8_t(((p >> 5) & 31) * 255 / 31);
      row[3 * x + 2] = uint8_t((p & 31) * 255 / 31);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The picture counts as written only if the close succeeds too.
  if (Sys_FileClose(f)) return true;
  Sys_FileRemove(path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--write-fnt") == 0) {
    std::vector<uint8_t> fnt = ToolFont_RasteriseFnt();
    // A font of any other size is not written, so an existing file at that path stays untouched in
    // that case.
    bool ok = fnt.size() == 4096 && WriteWholeFile(argv[2], fnt);
    if (!ok) std::fprintf(stderr, "tavrik-specimen: cannot write %s\n", argv[2]);
    return ok ? 0 : 1;
  }
  // Comes after the two known options, so any other first argument with a leading dash is wrong
  // usage. An output name that begins with a dash has to be given as ./-name.png.
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Both paths are made absolute at the start, so the change of folder in LoadBitmapFont cannot
  // alter what they mean.
  fs::path out = fs::absolute(argv[1]);
  fs::path folder = fs::absolute(argc == 3 ? argv[2] : ".");

  Page page;
  char line[160];
  // Reads the code page before CodePageTables replaces it.
  std::snprintf(line, sizeof line,
                "Tavrik text specimen: OEM code page %i from the locale, no antialiasing",
                Text_CodePage());
  Draw(page, 10, page.y, line, 16, 8, 700, 1, 0, "", 0xFFFFFF);
  page.y += 20;
  Styles(page);
  Sizes(page);
  Faces(page);
  BitmapFont font = {};
  std::string source;
  // Stops before the PNG is opened, so a failure here leaves an earlier picture in place.
  if (!LoadBitmapFont(folder, &font, &source)) return 1;
  BitmapSection(page, &font, source);
  BitmapFont_Free(&font);
  CodePageTables(page);

  // Adds a margin of 10 below the last section; the min keeps WritePng from reading past the end
  // of the buffer.
  int32_t used = std::min(kHeight, page.y + 10);
  if (!WritePng(out.string(), page.pixels, kWidth, used)) {
    std::fprintf(stderr, "tavrik-specimen: cannot write %s\n", out.string().c_str());
    return 1;
  }
  std::printf("%s: %i x %i\n", out.string().c_str(), kWidth, used);
  return 0;
}
