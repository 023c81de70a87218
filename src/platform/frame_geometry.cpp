// The frame drawn into a window's pixels in one step (frame_geometry.h).
#include "platform/frame_geometry.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The frame position under the middle of window pixel i of n, in 256ths of
// a frame pixel, measured from the middle of frame pixel 0.
int64_t Centre256(int32_t i, int32_t n, int32_t frame) {
  // The middle of window pixel i lies at (i + 0.5) * frame / n frame pixels; doubling both sides
  // keeps this in integers, and 128 takes off the half pixel to the middle of frame pixel 0. For 2
  // frame pixels over 4 window pixels the results are -64, 64, 192 and 320, so the first is
  // negative and needs a floor, not a cut towards zero.
  return FrameGeometry_FloorDiv((2 * int64_t(i) + 1) * frame * 256, 2 * int64_t(n)) - 128;
}

// a and b blended, b's share in 256ths (0 to 255), each of the low three
// bytes on its own; the top byte is left 0.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t share) {
  // The two weights add up to 256, so blending a colour with itself returns it unchanged.
  uint32_t keep = 256 - share;
  // Two bytes go through one multiplication. Each product sum is at most 255 * 256 = 65280, which
  // fits the 16 bits up to the next channel, so nothing carries over.
  uint32_t outer = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * share) >> 8;
  uint32_t middle = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * share) >> 8;
  // The masks drop the fractions that the shift left in the gaps between the bytes.
  return (outer & 0xFF00FFu) | (middle & 0x00FF00u);
}

// A frame pixel by its channels, as FrameColours_UseShifts describes.
uint32_t ByShifts(const FrameColours& c, uint32_t v) {
  uint32_t r = c.is565 ? v >> 11 & 31 : v >> 10 & 31;
  uint32_t g = c.is565 ? v >> 5 & 63 : v >> 5 & 31;
  uint32_t b = v & 31;
  // Repeating the top bits below stretches 5 bits over the full byte: 0 stays 0, 16 becomes 132
  // and 31 becomes 255.
  r = r << 3 | r >> 2;
  g = c.is565 ? (g << 2 | g >> 4) : (g << 3 | g >> 2);
  b = b << 3 | b >> 2;
  return c.alpha | r << c.redShift | g << c.greenShift | b << c.blueShift;
}

}  // namespace

// Accepts the shift description only if it gives the same pixel as Of for every 16-bit value. That
// equality lets FrameColours_Row mix both ways within one row without a visible seam.
bool FrameColours_UseShifts(FrameColours* colours, bool is565, int32_t redShift, int32_t greenShift,
                            int32_t blueShift, uint32_t alpha) {
  // Cleared first, so that each early return leaves FrameColours_Row on Of, whatever the other
  // fields hold by then.
  colours->byShifts = false;
  // A shift of 24 is the highest that keeps an 8-bit channel inside the 32-bit pixel.
  for (int32_t shift : {redShift, greenShift, blueShift})
    if (shift < 0 || shift > 24) return false;
  colours->is565 = is565;
  colours->redShift = redShift;
  colours->greenShift = greenShift;
  colours->blueShift = blueShift;
  colours->alpha = alpha;
  // The counter is wider than a frame pixel, since a 16-bit one would wrap before reaching 65536.
  for (uint32_t v = 0; v < 65536; v++)
    if (ByShifts(*colours, v) != colours->Of(uint16_t(v))) return false;
  colours->byShifts = true;
  return true;
}

void FrameColours_Row(const FrameColours& c, const uint16_t* from, uint32_t* to, int32_t n) {
  // Shared by both loops: the one by eights leaves x at the first pixel not yet converted, and the
  // last loop goes on from there.
  int32_t x = 0;
#if defined(__SSE2__)
  if (c.byShifts) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i five = _mm_set1_epi32(31), six = _mm_set1_epi32(63);
    const __m128i alpha = _mm_set1_epi32(int32_t(c.alpha));
    // The shifts are known only at run time, so they are passed in registers to the shift
    // instructions that take a count that way.
    const __m128i rs = _mm_cvtsi32_si128(c.redShift), gs = _mm_cvtsi32_si128(c.greenShift),
                  bs = _mm_cvtsi32_si128(c.blueShift);
    auto widen5 = [](__m128i v) {
      return _mm_or_si128(_mm_slli_epi32(v, 3), _mm_srli_epi32(v, 2));
    };
    auto four = [&](__m128i p) {
      __m128i r, g;
      if (c.is565) {
        r = _mm_and_si128(_mm_srli_epi32(p, 11), five);
        g = _mm_and_si128(_mm_srli_epi32(p, 5), six);
        g = _mm_or_si128(_mm_slli_epi32(g, 2), _mm_srli_epi32(g, 4));
      } else {
        r = _mm_and_si128(_mm_srli_epi32(p, 10), five);
        g = widen5(_mm_and_si128(_mm_srli_epi32(p, 5), five));
      }
      __m128i b = widen5(_mm_and_si128(p, five));
      return _mm_or_si128(alpha,
                          _mm_or_si128(_mm_sll_epi32(widen5(r), rs),
                                       _mm_or_si128(_mm_sll_epi32(g, gs), _mm_sll_epi32(b, bs))));
    };
    // Eight 16-bit pixels fill one register and widen to two registers of four 32-bit pixels. The
    // loads and stores need no alignment.
    for (; x + 8 <= n; x += 8) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), four(_mm_unpacklo_epi16(v, zero)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), four(_mm_unpackhi_epi16(v, zero)));
    }
  }
#endif
  for (; x < n; x++) to[x] = c.Of(from[x]);
}

// Works out everything that depends on the rectangle, so that drawing only looks it up. It has to
// run before WindowRows or Draw, and again whenever the rectangle or the smoothing changes.
void FrameScaler::Configure(const FrameRect& rect, bool smooth) {
  rect_ = rect;
  smooth_ = smooth;
  // At whole multiples in both directions each frame pixel covers an equal block of window pixels,
  // so blending is left off even when smooth is asked for.
  bool whole = rect.w % kFrameWidth == 0 && rect.h % kFrameHeight == 0;
  blends_ = smooth && !whole;
  auto taps = [this](std::vector<Tap>* taps, int32_t n, int32_t frame) {
    taps->resize(size_t(std::max(n, 0)));
    for (int32_t i = 0; i < n; i++) {
      Tap& t = (*taps)[size_t(i)];
      if (!blends_) {
        // The frame pixel under the window pixel's middle. For 2 frame pixels over 3 window pixels
        // this gives 0, 1, 1.
        int64_t at = FrameGeometry_FloorDiv((2 * int64_t(i) + 1) * frame, 2 * int64_t(n));
        t.from = t.next = int16_t(std::clamp<int64_t>(at, 0, frame - 1));
        t.share = 0;
        continue;
      }
      int64_t c = Centre256(i, n, frame);
      int64_t from = FrameGeometry_FloorDiv(c, 256);
      // The floor keeps the share within 0 to 255 for negative positions too: -64 gives from -1
      // and share 192, which the edge case below turns into pixel 0 alone.
      int64_t share = c - from * 256;
      if (from < 0) {
        from = 0;
        share = 0;
      } else if (from >= frame - 1) {
        // The last frame pixel has no neighbour after it to blend with.
        from = frame - 1;
        share = 0;
      }
      t.from = int16_t(from);
      // With no share, next stays equal to from, so WindowRows does not count a neighbour that
      // adds nothing.
      t.next = int16_t(share ? from + 1 : from);
      t.share = uint16_t(share);
    }
  };
  taps(&columns_, rect.w, kFrameWidth);
  taps(&rows_, rect.h, kFrameHeight);
  shares_.clear();
  // Each share is stored four times, once for each byte of a pixel, so that SmoothRow can load
  // them straight as 16-bit factors.
  if (blends_)
    for (const Tap& t : columns_) shares_.insert(shares_.end(), 4, t.share);
  // One entry more than there are frame columns: column x covers window columns starts_[x] up to,
  // not including, starts_[x + 1], and the extra entry closes the last one at the rectangle's
  // width.
  starts_.assign(kFrameWidth + 1, rect.w);
  byFour_ = 0;
  if (!blends_) {
    // Going from right to left, the leftmost window column of each frame column is written last
    // and stays. Columns 0, 1, 1 give starts 0, 1, 3.
    for (int32_t x = rect.w - 1; x >= 0; x--) starts_[size_t(columns_[size_t(x)].from)] = x;
    // A frame column covering no window column starts where the next does.
    for (int32_t x = kFrameWidth - 1; x >= 0; x--)
      starts_[size_t(x)] = std::min(starts_[size_t(x)], starts_[size_t(x) + 1]);
    // Writing four pixels at once suffices only if no frame column is wider than four. byFour_
    // then counts the leading columns whose four pixels end within the rectangle; otherwise it
    // stays 0.
    bool narrow = true;
    for (int32_t x = 0; x < kFrameWidth; x++)
      narrow = narrow && starts_[size_t(x) + 1] - starts_[size_t(x)] <= 4;
    while (narrow && byFour_ < kFrameWidth && starts_[size_t(byFour_)] + 4 <= rect.w) byFour_++;
  }
  line_.resize(kFrameWidth);
  for (auto& row : smoothRows_) row.resize(size_t(std::max(rect.w, 0)));
  // No frame row is numbered -1, so both kept rows count as empty; what they held was scaled for
  // the previous rectangle.
  smoothRowOf_[0] = smoothRowOf_[1] = -1;
}

// Finds the window rows that use any frame row from top up to, not including, bottom. A window row
// blended from frame rows 4 and 5 is found when either of them is in the range.
void FrameScaler::WindowRows(int32_t top, int32_t bottom, int32_t* first, int32_t* end) const {
  // from and next only grow down the rectangle.
  int32_t n = int32_t(rows_.size()), a = 0, b = 0;
  while (a < n && rows_[size_t(a)].next < top) a++;
  b = a;
  while (b < n && rows_[size_t(b)].from < bottom) b++;
  *first = rect_.y + a;
  *end = rect_.y + b;
}

// The frame pointer is to frame row 0, not to row top, and blending may read a row just outside
// the range. The pitch is in bytes. Nothing is clipped here, so the rectangle must lie within the
// window. first and end are set even when nothing is drawn.
void FrameScaler::Draw(const uint16_t* frame, const FrameColours& colours, int32_t top,
                       int32_t bottom, uint8_t* window, int32_t pitch, int32_t* first,
                       int32_t* end) {
  WindowRows(top, bottom, first, end);
  if (*first >= *end || rect_.w <= 0) return;
  if (blends_)
    DrawSmooth(frame, colours, *first - rect_.y, *end - rect_.y, window, pitch);
  else
    DrawNearest(frame, colours, *first - rect_.y, *end - rect_.y, window, pitch);
}

void FrameScaler::DrawNearest(const uint16_t* frame, const FrameColours& colours, int32_t first,
                              int32_t end, uint8_t* window, int32_t pitch) {
  const size_t rowBytes = size_t(rect_.w) * 4;
  // Only the width matters here; an uneven height is handled by how often rows_ repeats a frame
  // row.
  const bool whole = rect_.w % kFrameWidth == 0;
  const int32_t factor = rect_.w / kFrameWidth;
  for (int32_t y = first; y < end; y++) {
    auto* to = reinterpret_cast<uint32_t*>(window + int64_t(rect_.y + y) * pitch) + rect_.x;
    int32_t from = rows_[size_t(y)].from;
    // The row above can be copied only if this call drew it, hence the test against first.
    if (y > first && rows_[size_t(y - 1)].from == from) {
      // The same frame row as the window row above: a copy of it.
      std::memcpy(to, window + int64_t(rect_.y + y - 1) * pitch + int64_t(rect_.x) * 4, rowBytes);
      continue;
    }
    const uint16_t* row = frame + size_t(from) * kFrameWidth;
    // At equal width the colours go straight into the window, without passing through line_.
    if (whole && factor == 1) {
      FrameColours_Row(colours, row, to, kFrameWidth);
      continue;
    }
    uint32_t* line = line_.data();
    FrameColours_Row(colours, row, line, kFrameWidth);
    if (whole) {
      for (int32_t x = 0; x < kFrameWidth; x++) {
        uint32_t v = line[x];
        for (int32_t k = 0; k < factor; k++) *to++ = v;
      }
    } else {
      // Each frame column written four times from its first window column
      // on, the next one over what passed its own; the last ones one by one.
      const int32_t* start = starts_.data();
      int32_t x = 0;
      // The order from left to right matters. With starts 0, 1, 3, column 0 writes pixels 0 to 3,
      // then column 1 writes 1 to 4 and corrects the surplus.
      for (; x < byFour_; x++) {
        uint32_t v = line[x];
#if defined(__SSE2__)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + start[x]), _mm_set1_epi32(int32_t(v)));
#else
        uint32_t* at = to + start[x];
        at[0] = at[1] = at[2] = at[3] = v;
#endif
      }
      // Here a write of four could run past the rectangle, so each column stops where the next
      // starts.
      for (; x < kFrameWidth; x++) {
        uint32_t v = line[x];
        for (int32_t k = start[x]; k < start[x + 1]; k++) to[k] = v;
      }
    }
  }
}

// Returns a frame row scaled to the window's width, keeping the last even and the last odd row.
// Going down the window, the pair 4 and 5 is followed by 5 and 6, and row 5 is reused. The pointer
// holds until another row of the same parity is asked for.
const uint32_t* FrameScaler::SmoothRow(const uint16_t* frame, const FrameColours& colours,
                                       int32_t row) {
  int32_t slot = row & 1;
  std::vector<uint32_t>& out = smoothRows_[slot];
  if (smoothRowOf_[slot] == row) return out.data();
  const uint16_t* from = frame + size_t(row) * kFrameWidth;
  FrameColours_Row(colours, from, line_.data(), kFrameWidth);
  const Tap* tap = columns_.data();
  const uint32_t* in = line_.data();
  int32_t x = 0;
#if defined(__SSE2__)
  // Four pixels at a time: the pairs gathered, each byte widened to 16 bits.
  const __m128i zero = _mm_setzero_si128();
  const __m128i whole = _mm_set1_epi16(256);
  for (; x + 4 <= rect_.w; x += 4) {
    const Tap* t = tap + x;
    // The arguments go from the highest lane to the lowest, so the fourth pixel is named first.
    __m128i va = _mm_set_epi32(int32_t(in[t[3].from]), int32_t(in[t[2].from]),
                               int32_t(in[t[1].from]), int32_t(in[t[0].from]));
    __m128i vb = _mm_set_epi32(int32_t(in[t[3].next]), int32_t(in[t[2].next]),
                               int32_t(in[t[1].next]), int32_t(in[t[0].next]));
    // One register holds the shares of two pixels: this one those of x and x + 1, the next those
    // of x + 2 and x + 3.
    __m128i shareLo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&shares_[size_t(x) * 4]));
    __m128i shareHi =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&shares_[size_t(x) * 4 + 8]));
    __m128i lo = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), _mm_sub_epi16(whole, shareLo)),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), shareLo)),
        8);
    __m128i hi = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), _mm_sub_epi16(whole, shareHi)),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), shareHi)),
        8);
    // The fourth byte of each pixel blends too; the rows keep it as the
    // colours had it and the window rows set it again.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[size_t(x)]), _mm_packus_epi16(lo, hi));
  }
#endif
  // The pixels left over get a zero top byte from Blend, which DrawSmooth fills in.
  for (; x < rect_.w; x++) out[size_t(x)] = Blend(in[tap[x].from], in[tap[x].next], tap[x].share);
  smoothRowOf_[slot] = row;
  return out.data();
}

void FrameScaler::DrawSmooth(const uint16_t* frame, const FrameColours& colours, int32_t first,
                             int32_t end, uint8_t* window, int32_t pitch) {
  // A new frame: the rows scaled across before are stale.
  smoothRowOf_[0] = smoothRowOf_[1] = -1;
  // The byte above the three channels, as the colours have it (an opaque alpha).
  const uint32_t high = colours.Of(0) & 0xFF000000u;
  for (int32_t y = first; y < end; y++) {
    auto* to = reinterpret_cast<uint32_t*>(window + int64_t(rect_.y + y) * pitch) + rect_.x;
    const Tap& tap = rows_[size_t(y)];
    const uint32_t* a = SmoothRow(frame, colours, tap.from);
    // The window row sits on one frame row, or beyond the middle of the first or last, so no
    // second row is scaled.
    if (tap.share == 0) {
      for (int32_t x = 0; x < rect_.w; x++) to[x] = a[x] | high;
      continue;
    }
    // next is from + 1 here, of the other parity, so this call leaves the row behind a in place.
    const uint32_t* b = SmoothRow(frame, colours, tap.next);
    int32_t x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each byte widened to 16 bits.
    const __m128i zero = _mm_setzero_si128();
    // The share is 1 to 255 at this point, and both products together stay within 65280, which
    // fits an unsigned 16-bit lane.
    const __m128i keep = _mm_set1_epi16(int16_t(256 - tap.share));
    const __m128i share = _mm_set1_epi16(int16_t(tap.share));
    const __m128i top = _mm_set1_epi32(int32_t(high));
    for (; x + 4 <= rect_.w; x += 4) {
      __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
      __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
      __m128i lo =
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), keep),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), share)),
                         8);
      __m128i hi =
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), keep),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), share)),
                         8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                       _mm_or_si128(_mm_packus_epi16(lo, hi), top));
    }
#endif
    for (; x < rect_.w; x++) to[x] = Blend(a[x], b[x], tap.share) | high;
  }
}
