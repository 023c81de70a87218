// tavrik-psf2fnt: turns an 8x16 Linux console font (PSF 1 or 2, gzipped or
// not) into the reader's .fnt bitmap font, with the glyphs in code page 437
// order found through the font's Unicode table. The demo issue's
// DATA/font1.fnt is made this way from a console font that Debian ships.
//
//   tavrik-psf2fnt OUT.fnt FONT.psf[.gz] [MORE.psf[.gz] ...]
#include "common/tool_file.h"
#include "platform/text.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: tavrik-psf2fnt OUT.fnt FONT.psf[.gz] [MORE.psf[.gz] ...]\n"
    "Writes the 8x16 console font FONT as a 4096-byte .fnt file whose 256 glyphs\n"
    "are code page 437 in order, looked up through the font's Unicode table; a\n"
    "character FONT lacks is taken from the first of the MORE fonts that has it.\n"
    "Exit codes: 0 done, 1 failed (unreadable font, wrong cell size, a code page\n"
    "437 character the font lacks), 2 wrong usage.\n";

constexpr int kCellHeight = 16;

// Code page 437 draws pictures for the control bytes; the reader's bitmap
// font shows them, so they are looked up too. Byte 0 stays blank.
const uint32_t kControls437[32] = {0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                   0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                   0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                   0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

uint32_t Cp437ToUnicode(int byte) {
  if (byte < 0x20) return kControls437[byte];
  if (byte == 0x7F) return 0x2302;
  return Text_ByteToUnicode(437, uint8_t(byte));
}

// Characters a console font may hold under a near twin instead.
uint32_t Alternative(uint32_t u) {
  switch (u) {
    case 0x25BA: return 0x25B6;  // pointer right
    case 0x25C4: return 0x25C0;  // pointer left
    case 0x00DF: return 0x03B2;  // sharp s for beta
    case 0x03B2: return 0x00DF;
    case 0x00B5: return 0x03BC;  // micro for mu
    case 0x03BC: return 0x00B5;
    case 0x2211: return 0x03A3;  // summation for Sigma
    case 0x03A3: return 0x2211;
    case 0x2126: return 0x03A9;  // ohm for Omega
    case 0x03A9: return 0x2126;
    case 0x2208: return 0x03B5;  // element of for epsilon
    case 0x03B5: return 0x2208;
    default: return 0;
  }
}

// A console font is a few KiB; anything near these sizes is no font.
constexpr uint64_t kMostFileBytes = uint64_t(4) << 20;
constexpr size_t kMostFontBytes = size_t(16) << 20;

// The font file's bytes, gunzipped when they are gzip's: read through the
// tools' bounded reader (a pipe or a device is refused, not waited on), and
// inflated no further than a font could be. false with *error naming it.
bool ReadAll(const char* path, std::vector<uint8_t>* out, std::string* error) {
  std::vector<uint8_t> file;
  if (ToolFile_Read(path, &file, error, kMostFileBytes) != TOOL_FILE_OK) return false;
  if (file.size() < 2 || file[0] != 0x1F || file[1] != 0x8B) {
    *out = std::move(file);
    return true;
  }
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) {
    *error = std::string(path) + ": cannot be unpacked";
    return false;
  }
  z.next_in = file.data();
  z.avail_in = uInt(file.size());
  out->clear();
  int status = Z_OK;
  uint8_t buffer[16384];
  while (status == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out->insert(out->end(), buffer, buffer + (sizeof buffer - z.avail_out));
    if (out->size() > kMostFontBytes) {
      inflateEnd(&z);
      *error = std::string(path) + ": unpacks to more than the " +
               ToolFile_SizeText(kMostFontBytes) + " a console font could be";
      return false;
    }
    if (status == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) {
    *error = std::string(path) + ": a damaged gzip file";
    return false;
  }
  return true;
}

struct Psf {
  int glyphCount = 0;
  int bytesPerGlyph = 0;
  int width = 0, height = 0;
  size_t glyphOffset = 0;
  std::map<uint32_t, int> glyphOf;  // Unicode character to glyph index
};

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
         uint32_t(d[at + 3]) << 24;
}

// Decodes one UTF-8 character of a PSF 2 table; 0 on a malformed byte.
uint32_t NextUtf8(const std::vector<uint8_t>& d, size_t* at) {
  uint8_t c = d[(*at)++];
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t u = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  for (int i = 0; i < extra; i++) {
    if (*at >= d.size() || (d[*at] & 0xC0) != 0x80) return 0;
    u = u << 6 | (d[(*at)++] & 0x3F);
  }
  return u;
}

bool ParsePsf(const std::vector<uint8_t>& d, Psf* psf, std::string* error) {
  size_t table = 0;
  bool hasTable = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    psf->glyphCount = (d[2] & 1) ? 512 : 256;
    psf->bytesPerGlyph = d[3];
    psf->width = 8;
    psf->height = d[3];
    psf->glyphOffset = 4;
    hasTable = (d[2] & 6) != 0;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572) {
    psf2 = true;
    psf->glyphOffset = Le32(d, 8);
    hasTable = (Le32(d, 12) & 1) != 0;
    psf->glyphCount = int(Le32(d, 16));
    psf->bytesPerGlyph = int(Le32(d, 20));
    psf->height = int(Le32(d, 24));
    psf->width = int(Le32(d, 28));
  } else {
    *error = "not a PSF console font";
    return false;
  }
  if (psf->width != 8 || psf->height != kCellHeight || psf->bytesPerGlyph != kCellHeight) {
    *error = "the font's cells are " + std::to_string(psf->width) + "x" +
             std::to_string(psf->height) + ", not 8x16";
    return false;
  }
  table = psf->glyphOffset + size_t(psf->glyphCount) * size_t(psf->bytesPerGlyph);
  if (psf->glyphCount <= 0 || table > d.size()) {
    *error = "the font file is shorter than its glyphs";
    return false;
  }
  if (!hasTable) {
    *error = "the font has no Unicode table";
    return false;
  }
  // Each glyph's entry: single characters, then (after a start mark) whole
  // sequences, up to an end mark. Only single characters are of use here.
  size_t at = table;
  for (int g = 0; g < psf->glyphCount && at < d.size(); g++) {
    bool inSequence = false;
    while (at < d.size()) {
      uint32_t u;
      if (psf2) {
        if (d[at] == 0xFF) {
          at++;
          break;
        }
        if (d[at] == 0xFE) {
          at++;
          inSequence = true;
          continue;
        }
        u = NextUtf8(d, &at);
      } else {
        if (at + 2 > d.size()) {
          at = d.size();
          break;
        }
        u = uint32_t(d[at]) | uint32_t(d[at + 1]) << 8;
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          inSequence = true;
          continue;
        }
      }
      if (!inSequence && u && !psf->glyphOf.count(u)) psf->glyphOf[u] = g;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<std::vector<uint8_t>> files(size_t(argc - 2));
  std::vector<Psf> fonts(files.size());
  for (size_t i = 0; i < files.size(); i++) {
    const char* path = argv[i + 2];
    std::string error;
    if (!ReadAll(path, &files[i], &error)) {
      std::fprintf(stderr, "tavrik-psf2fnt: %s\n", error.c_str());
      return 1;
    }
    if (!ParsePsf(files[i], &fonts[i], &error)) {
      std::fprintf(stderr, "tavrik-psf2fnt: %s: %s\n", path, error.c_str());
      return 1;
    }
  }
  std::vector<uint8_t> fnt(256 * kCellHeight, 0);
  int missing = 0;
  for (int byte = 1; byte < 256; byte++) {
    uint32_t u = Cp437ToUnicode(byte);
    const uint8_t* glyph = nullptr;
    for (size_t i = 0; i < fonts.size() && !glyph; i++) {
      auto found = fonts[i].glyphOf.find(u);
      if (found == fonts[i].glyphOf.end()) found = fonts[i].glyphOf.find(Alternative(u));
      if (found != fonts[i].glyphOf.end())
        glyph = &files[i][fonts[i].glyphOffset + size_t(found->second) * kCellHeight];
    }
    if (!glyph) {
      std::fprintf(stderr, "tavrik-psf2fnt: no font has a glyph for byte 0x%02X (U+%04X)\n", byte,
                   unsigned(u));
      missing++;
      continue;
    }
    std::memcpy(&fnt[size_t(byte) * kCellHeight], glyph, kCellHeight);
  }
  if (missing) return 1;
  std::FILE* f = std::fopen(argv[1], "wb");
  bool ok = f && std::fwrite(fnt.data(), 1, fnt.size(), f) == fnt.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "tavrik-psf2fnt: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
