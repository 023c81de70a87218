// The IT layout: header with channel settings and the order list, offset
// tables, instruments (each mapping every note to its one sample, with its
// volume envelope), sample headers, packed patterns, then the sample data.
#include "modwriter/byte_out.h"
#include "modwriter/files.h"

#include <algorithm>
#include <cmath>

namespace modwriter {
namespace {

constexpr int kItChannels = 64;
constexpr unsigned kItNoteOff = 255;
constexpr unsigned kItOrderEnd = 255;
constexpr size_t kItEnvelopeNodes = 25;
constexpr size_t kItInstrumentSize = 554;
constexpr size_t kItSamplePointerAt = 72;  // in the sample header

unsigned Letter(char c) { return unsigned(c - 'A' + 1); }

void ItEffect(const Cell& c, unsigned* type, unsigned* param) {
  *param = c.param;
  switch (c.fx) {
    case Fx::None: *type = 0, *param = 0; break;
    case Fx::Vibrato:  // IT's vibrato is half as deep for the same depth
      *type = Letter('H'), *param = (c.param & 0xF0) | std::min(15u, (c.param & 0x0Fu) * 2);
      break;
    case Fx::Portamento: *type = Letter('G'); break;
    case Fx::VolumeSlide: *type = Letter('D'); break;
    case Fx::NoteDelay: *type = Letter('S'), *param = 0xD0 | std::min<unsigned>(c.param, 15); break;
    case Fx::PositionJump: *type = Letter('B'); break;
  }
}

void WriteEnvelope(ByteOut& o, const Envelope* e) {
  size_t start = o.Size();
  size_t n = e ? std::min(e->points.size(), kItEnvelopeNodes) : 0;
  bool sustain = e && e->sustain >= 0 && size_t(e->sustain) < n;
  o.U8(n ? 1 | (sustain ? 4 : 0) : 0);  // on, sustain loop
  o.U8(unsigned(n));
  o.U8(0), o.U8(0);  // no loop
  o.U8(sustain ? unsigned(e->sustain) : 0);
  o.U8(sustain ? unsigned(e->sustain) : 0);
  for (size_t i = 0; i < n; i++) {
    o.U8(e->points[i].value);
    o.U16(e->points[i].tick);
  }
  o.Zeros(82 - (o.Size() - start));
}

void WriteInstrument(ByteOut& o, const Instrument& ins, unsigned number) {
  size_t start = o.Size();
  o.Text("IMPI", 4);
  o.Zeros(12);  // DOS file name
  o.U8(0);
  o.U8(0), o.U8(0), o.U8(0);  // new note cuts the old one; no duplicate checks
  o.U16(std::min<unsigned>(ins.fadeout >> 5, 256));  // IT counts fadeout in steps of 32
  o.U8(0), o.U8(60);                                 // no pitch-pan separation
  o.U8(128);                                         // global volume
  o.U8(std::min<unsigned>(ins.pan / 4, 64));         // default pan, used
  o.U8(0), o.U8(0);                                  // no random variation
  o.U16(0x0214);
  o.U8(1), o.U8(0);  // one sample
  o.Text(ins.name.substr(0, 25), 26);
  o.U8(0), o.U8(0), o.U8(0), o.U8(0), o.U16(0);  // no filter, no MIDI
  for (unsigned note = 0; note < 120; note++) o.U8(note), o.U8(number);
  WriteEnvelope(o, &ins.envelope);
  WriteEnvelope(o, nullptr);  // panning
  WriteEnvelope(o, nullptr);  // pitch
  o.Zeros(kItInstrumentSize - (o.Size() - start));
}

size_t WriteSampleHeader(ByteOut& o, const Instrument& ins) {
  size_t start = o.Size();
  o.Text("IMPS", 4);
  o.Zeros(12);
  o.U8(0);
  o.U8(64);                           // global volume
  o.U8(1 | 2 | (ins.loop ? 16 : 0));  // data present, 16-bit, looped
  o.U8(ins.volume);
  o.Text(ins.name.substr(0, 25), 26);
  o.U8(1);  // signed samples
  o.U8(0);  // the instrument's pan applies
  o.U32(uint32_t(ins.data.size()));
  o.U32(ins.loop ? ins.loopStart : 0);
  o.U32(ins.loop ? ins.loopStart + ins.loopLength : 0);  // loop end is exclusive
  o.U32(uint32_t(std::lround(ins.middleCRate)));         // C5Speed: IT's C-5 is middle C
  o.U32(0), o.U32(0);                                    // no sustain loop
  o.U32(0);                                              // data pointer, filled in later
  o.Zeros(4);                                            // no auto-vibrato
  return start;
}

void WritePattern(ByteOut& o, const Song& song, const Pattern& p) {
  size_t lengthAt = o.Size();
  o.U16(0);
  o.U16(unsigned(p.rows));
  o.Zeros(4);
  size_t start = o.Size();
  for (int r = 0; r < p.rows; r++) {
    for (int ch = 0; ch < song.channels; ch++) {
      const Cell& c = p.cells[size_t(r) * song.channels + ch];
      bool fx = c.fx != Fx::None;
      unsigned mask = (c.note != kNoNote ? 1 : 0) | (c.instrument ? 2 : 0) |
                      (c.volume >= 0 ? 4 : 0) | (fx ? 8 : 0);
      if (!mask) continue;
      o.U8(unsigned(ch + 1) | 128);
      o.U8(mask);
      if (mask & 1) o.U8(c.note == kNoteOff ? kItNoteOff : unsigned(c.note + 12));
      if (mask & 2) o.U8(c.instrument);
      if (mask & 4) o.U8(unsigned(std::min<int>(c.volume, 64)));
      if (mask & 8) {
        unsigned type = 0, param = 0;
        ItEffect(c, &type, &param);
        o.U8(type), o.U8(param);
      }
    }
    o.U8(0);  // end of row
  }
  o.Put16(lengthAt, unsigned(o.Size() - start));
}

}  // namespace

std::vector<uint8_t> WriteItFile(const Song& song) {
  const unsigned orders = unsigned(song.orders.size()) + 1;  // with the end mark
  const unsigned count = unsigned(song.instruments.size());
  const unsigned patterns = unsigned(song.patterns.size());
  ByteOut o;
  o.Text("IMPM", 4);
  o.Text(song.title.substr(0, 25), 26);  // the name ends with a zero byte
  // Row highlights: the beat (a dotted crotchet in compound time) and the bar.
  o.U8(song.rowsPerBar % 3 == 0 ? unsigned(song.rowsPerBar / 2) : 4),
      o.U8(unsigned(song.rowsPerBar));
  o.U16(orders);
  o.U16(count);  // instruments
  o.U16(count);  // samples, one each
  o.U16(patterns);
  o.U16(0x0214), o.U16(0x0214);
  o.U16(1 | 4 | 8);  // stereo, instruments, linear slides
  o.U16(0);
  o.U8(128), o.U8(48);  // global and mix volume
  o.U8(unsigned(song.speed)), o.U8(unsigned(song.tempo));
  o.U8(128), o.U8(0);            // panning separation, pitch wheel depth
  o.U16(0), o.U32(0), o.U32(0);  // no message
  for (int c = 0; c < kItChannels; c++) o.U8(c < song.channels ? 32 : 32 + 128);
  for (int c = 0; c < kItChannels; c++) o.U8(64);
  for (uint8_t order : song.orders) o.U8(order);
  o.U8(kItOrderEnd);
  size_t instrumentTable = o.Size();
  o.Zeros(4 * count);
  size_t sampleTable = o.Size();
  o.Zeros(4 * count);
  size_t patternTable = o.Size();
  o.Zeros(4 * patterns);

  for (unsigned i = 0; i < count; i++) {
    o.Put32(instrumentTable + 4 * i, uint32_t(o.Size()));
    WriteInstrument(o, song.instruments[i], i + 1);
  }
  std::vector<size_t> headerAt;
  for (unsigned i = 0; i < count; i++) {
    o.Put32(sampleTable + 4 * i, uint32_t(o.Size()));
    headerAt.push_back(WriteSampleHeader(o, song.instruments[i]));
  }
  for (unsigned p = 0; p < patterns; p++) {
    o.Put32(patternTable + 4 * p, uint32_t(o.Size()));
    WritePattern(o, song, song.patterns[p]);
  }
  for (unsigned i = 0; i < count; i++) {
    o.Put32(headerAt[i] + kItSamplePointerAt, uint32_t(o.Size()));
    for (int16_t v : song.instruments[i].data) o.U16(uint16_t(v));
  }
  return o.b;
}

}  // namespace modwriter
