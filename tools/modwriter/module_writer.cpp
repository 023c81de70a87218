// The module writer's entry points: options to a song, a song to a file.
#include "modwriter/module_writer.h"

#include "modwriter/files.h"
#include "modwriter/tunes.h"

#include <algorithm>

namespace modwriter {

// Turns options into a song and passes it to one of the two file writers. The options are
// interpreted in one function, so both formats and the playing time agree on the song, though each
// call composes it anew. The row count follows the order list, so a pattern played twice counts
// twice.
int Song::Rows() const {
  int rows = 0;
  for (uint8_t order : orders) rows += patterns[order].rows;
  return rows;
}

}  // namespace modwriter

modwriter::Song ModWriter_Compose(const ModWriterOptions& o) {
  int style = std::clamp(o.style, 0, 2);
  modwriter::Song song;
  if (o.patterns <= 0) {
    song = style == 0   ? modwriter::QuietHarbour()
           : style == 1 ? modwriter::Nameless()
                        : modwriter::Tidewater();
  } else {
    // Only the upper limit of patterns needs a check, as zero and below took the other branch.
    song = modwriter::ShortLoop(style, std::min(o.patterns, 64), std::clamp(o.rows, 4, 256));
  }
  if (!o.title.empty()) song.title = o.title;
  return song;
}

std::vector<uint8_t> ModWriter_WriteXM(const ModWriterOptions& options) {
  return modwriter::WriteXmFile(ModWriter_Compose(options));
}

std::vector<uint8_t> ModWriter_WriteIT(const ModWriterOptions& options) {
  return modwriter::WriteItFile(ModWriter_Compose(options));
}

double ModWriter_Seconds(const ModWriterOptions& options) {
  modwriter::Song s = ModWriter_Compose(options);
  return s.Rows() * s.RowSeconds();
}
