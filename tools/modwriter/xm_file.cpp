// The XM layout: header, packed patterns, then each instrument with its
// envelope and its one sample, delta-coded 16-bit.
#include "modwriter/byte_out.h"
#include "modwriter/files.h"

#include <algorithm>
#include <cmath>

namespace modwriter {
namespace {

constexpr unsigned kXmKeyOff = 97;
constexpr size_t kXmEnvelopePoints = 12;

// XM effect number and parameter of a cell, or {0, 0} for none.
void XmEffect(const Cell& c, unsigned* type, unsigned* param) {
  *param = c.param;
  switch (c.fx) {
    case Fx::None: *type = 0, *param = 0; break;
    case Fx::Vibrato: *type = 0x4; break;
    case Fx::Portamento: *type = 0x3; break;
    case Fx::VolumeSlide: *type = 0xA; break;
    case Fx::NoteDelay: *type = 0xE, *param = 0xD0 | std::min<unsigned>(c.param, 15); break;
    case Fx::PositionJump: *type = 0xB; break;
  }
}

void WritePattern(ByteOut& o, const Song& song, const Pattern& p) {
  o.U32(9);  // pattern header length
  o.U8(0);   // packing type
  o.U16(unsigned(p.rows));
  size_t sizeAt = o.Size();
  o.U16(0);
  size_t start = o.Size();
  for (int r = 0; r < p.rows; r++) {
    for (int ch = 0; ch < song.channels; ch++) {
      const Cell& c = p.cells[size_t(r) * song.channels + ch];
      unsigned note = c.note == kNoteOff ? kXmKeyOff : c.note >= 0 ? unsigned(c.note + 1) : 0;
      unsigned type = 0, param = 0;
      XmEffect(c, &type, &param);
      bool fx = c.fx != Fx::None;
      unsigned mask = 0x80 | (note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume >= 0 ? 4 : 0) |
                      (fx ? 8 | 16 : 0);
      o.U8(mask);
      if (note) o.U8(note);
      if (c.instrument) o.U8(c.instrument);
      if (c.volume >= 0) o.U8(0x10 + unsigned(std::min<int>(c.volume, 64)));
      if (fx) o.U8(type), o.U8(param);
    }
  }
  o.Put16(sizeAt, unsigned(o.Size() - start));
}

void WriteInstrument(ByteOut& o, const Instrument& ins) {
  o.U32(263);  // instrument header size
  o.Text(ins.name, 22);
  o.U8(0);
  o.U16(1);     // one sample
  o.U32(40);    // sample header size
  o.Zeros(96);  // every note plays that sample
  size_t points = std::min(ins.envelope.points.size(), kXmEnvelopePoints);
  for (size_t i = 0; i < kXmEnvelopePoints; i++) {
    bool used = i < points;
    o.U16(used ? ins.envelope.points[i].tick : 0);
    o.U16(used ? ins.envelope.points[i].value : 0);
  }
  o.Zeros(kXmEnvelopePoints * 4);  // no panning envelope
  o.U8(unsigned(points));
  o.U8(0);
  bool sustain = ins.envelope.sustain >= 0 && size_t(ins.envelope.sustain) < points;
  o.U8(sustain ? unsigned(ins.envelope.sustain) : 0);
  o.U8(0), o.U8(0);           // no volume envelope loop
  o.U8(0), o.U8(0), o.U8(0);  // panning envelope points
  o.U8(points ? 1 | (sustain ? 2 : 0) : 0);
  o.U8(0);
  o.Zeros(4);  // no auto-vibrato
  o.U16(std::min<unsigned>(ins.fadeout, 0xFFF));
  o.Zeros(22);

  // The sample's pitch: XM plays C-4 at 8363 Hz shifted by a relative note
  // and a finetune in 1/128 semitone.
  double semis = 12.0 * std::log2(ins.middleCRate / 8363.0);
  int relative = int(std::lround(semis));
  int finetune = std::clamp(int(std::lround((semis - relative) * 128)), -128, 127);
  o.U32(uint32_t(ins.data.size() * 2));  // lengths count bytes
  o.U32(ins.loop ? ins.loopStart * 2 : 0);
  o.U32(ins.loop ? ins.loopLength * 2 : 0);
  o.U8(ins.volume);
  o.U8(uint8_t(int8_t(finetune)));
  o.U8((ins.loop ? 1 : 0) | 0x10);  // forward loop, 16-bit
  o.U8(ins.pan);
  o.U8(uint8_t(int8_t(relative)));
  o.U8(0);
  o.Text(ins.name, 22);
  int16_t previous = 0;  // the data is stored as differences
  for (int16_t v : ins.data) {
    o.U16(uint16_t(int16_t(v - previous)));
    previous = v;
  }
}

}  // namespace

std::vector<uint8_t> WriteXmFile(const Song& song) {
  ByteOut o;
  o.Text("Extended Module: ", 17);
  o.Text(song.title, 20);
  o.U8(0x1A);
  o.Text("tavrik-modwriter", 20);
  o.U16(0x0104);
  o.U32(276);  // header size, counted from this field
  o.U16(unsigned(song.orders.size()));
  o.U16(unsigned(song.restart));
  o.U16(unsigned(song.channels));
  o.U16(unsigned(song.patterns.size()));
  o.U16(unsigned(song.instruments.size()));
  o.U16(1);  // linear frequency table
  o.U16(unsigned(song.speed));
  o.U16(unsigned(song.tempo));
  for (size_t i = 0; i < 256; i++) o.U8(i < song.orders.size() ? song.orders[i] : 0);
  for (const Pattern& p : song.patterns) WritePattern(o, song, p);
  for (const Instrument& ins : song.instruments) WriteInstrument(o, ins);
  return o.b;
}

}  // namespace modwriter
