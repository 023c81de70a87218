// Reading picture headers as the loaders would.
#include "lint/lint_pictures.h"

#include "resources/gif.h"
#include "resources/picture.h"

#include <cstring>

namespace {

// Judges PNG and GIF files from their first bytes and words a refusal as the message the reader
// would end with. Both readers work alike: a failed check fills in the problem and returns with
// loads still false, and the size is set once the checks have passed. The kind test is shared, so
// that a file of the other kind can be named.
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// libpng's own limits on a side, unless a program raises them.
constexpr uint32_t kPngMaxSide = 1000000;

// The casts come before the shifts because a byte promotes to a signed int, which a shift by 24
// could overflow.
uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool ValidPngDepth(int colorType, int depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

}  // namespace

std::string Lint_KindOfFile(const std::vector<uint8_t>& data) {
  if (data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0) return "a PNG file";
  if (data.size() >= 3 && std::memcmp(data.data(), "GIF", 3) == 0) return "a GIF file";
  return "";
}

LintPicture Lint_ReadPng(const std::vector<uint8_t>& data, const std::string& name) {
  LintPicture p;
  if (data.size() < 8 || std::memcmp(data.data(), kPngSignature, 8) != 0) {
    std::string kind = Lint_KindOfFile(data);
    p.problem = "is not a PNG file" + (kind.empty() ? "" : " (it is " + kind + ")") +
                ": the reader ends with \"PNG - format error !\"";
    return p;
  }
  const std::string damaged = "the reader ends with \"PNG - damaged file: " + name + " \"";
  const uint8_t* d = data.data();
  // The 29 bytes are the signature (8), the chunk's length and type (8) and the header's body
  // (13). Testing the size first keeps all reads below, up to h[12], inside the data.
  if (data.size() < 8 + 8 + 13 || Be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0) {
    p.problem = "has no header chunk (IHDR) after its signature: " + damaged;
    return p;
  }
  const uint8_t* h = d + 16;
  uint32_t width = Be32(h), height = Be32(h + 4);
  int depth = h[8], colorType = h[9];
  if (width == 0 || height == 0 || width > kPngMaxSide || height > kPngMaxSide) {
    p.problem = "has a size of " + std::to_string(width) + " x " + std::to_string(height) +
                " in its header, which libpng refuses: " + damaged;
    return p;
  }
  // Bytes 10 and 11 are the compression and filter methods, where only 0 is defined; byte 12 is
  // the interlace method, 0 or 1.
  if (!ValidPngDepth(colorType, depth) || h[10] != 0 || h[11] != 0 || h[12] > 1) {
    p.problem = "has a header that is no valid PNG header (colour type " +
                std::to_string(colorType) + ", " + std::to_string(depth) + " bits): " + damaged;
    return p;
  }
  // Multiplied in 64 bits: two sides of 1000000 pass the check above, and their product does not
  // fit 32 bits.
  if (uint64_t(width) * height > kPictureMaxPixels) {
    p.problem = "is " + std::to_string(width) + " x " + std::to_string(height) +
                ": the reader ends with \"PNG - too large: " + name + " \"";
    return p;
  }
  p.loads = true;
  p.width = int32_t(width);
  p.height = int32_t(height);
  return p;
}

LintPicture Lint_ReadGif(const std::vector<uint8_t>& data) {
  LintPicture p;
  GifFileLayout layout;
  // The size is tested before the cast, which could otherwise hand over a wrong length.
  if (data.size() > size_t(INT32_MAX) ||
      !Gif_ReadLayout(data.data(), int32_t(data.size()), &layout)) {
    std::string kind = Lint_KindOfFile(data);
    p.problem = std::string(kind == "a GIF file" ? "is a GIF file the reader cannot read"
                                                 : "is not a GIF file") +
                (kind == "a PNG file" ? " (it is a PNG file)" : "") +
                ": the reader ends with \"ERROR LOADING GIF !\"";
    return p;
  }
  p.loads = true;
  p.width = layout.width;
  p.height = layout.height;
  return p;
}
