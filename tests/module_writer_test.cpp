// The module writer: what libopenmpt reads out of its files (format, length,
// channels, patterns, samples), and the bounds of its options.
#include "modwriter/module_writer.h"

#include <gtest/gtest.h>

#include <libopenmpt/libopenmpt.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct Read {
  std::string type, title;
  double seconds = 0;
  int channels = 0, patterns = 0, samples = 0, orders = 0;
};

Read Open(const std::vector<uint8_t>& bytes) {
  Read r;
  openmpt_module* m = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (!m) return r;
  auto text = [&](const char* key) {
    const char* v = openmpt_module_get_metadata(m, key);
    std::string s = v ? v : "";
    openmpt_free_string(v);
    return s;
  };
  r.type = text("type");
  r.title = text("title");
  r.seconds = openmpt_module_get_duration_seconds(m);
  r.channels = openmpt_module_get_num_channels(m);
  r.patterns = openmpt_module_get_num_patterns(m);
  r.samples = openmpt_module_get_num_samples(m);
  r.orders = openmpt_module_get_num_orders(m);
  openmpt_module_destroy(m);
  return r;
}

TEST(ModuleWriterTest, BothFormatsReadBackAsWritten) {
  struct Case {
    int style, patterns, rows;
  } cases[] = {{0, 4, 64}, {1, 1, 16}, {2, 3, 32}, {1, 64, 4}};
  for (const Case& c : cases) {
    ModWriterOptions o;
    o.style = c.style;
    o.patterns = c.patterns;
    o.rows = c.rows;
    o.title = "test tune";
    for (bool it : {false, true}) {
      SCOPED_TRACE(std::to_string(c.style) + "/" + std::to_string(c.patterns) + "/" +
                   std::to_string(c.rows) + (it ? " it" : " xm"));
      Read r = Open(it ? ModWriter_WriteIT(o) : ModWriter_WriteXM(o));
      EXPECT_EQ(r.type, it ? "it" : "xm");
      EXPECT_EQ(r.title, "test tune");
      EXPECT_EQ(r.channels, kModWriterChannels);
      EXPECT_EQ(r.patterns, c.patterns);
      EXPECT_EQ(r.orders, c.patterns);
      EXPECT_EQ(r.samples, kModWriterInstruments);
      EXPECT_NEAR(r.seconds, ModWriter_Seconds(o), 0.01);
    }
  }
}

TEST(ModuleWriterTest, OptionsAreBroughtIntoTheirRanges) {
  ModWriterOptions wild;
  wild.style = 9;
  wild.patterns = 1000;
  wild.rows = 1;
  ModWriterOptions tame;
  tame.style = 2;
  tame.patterns = 64;
  tame.rows = 4;
  EXPECT_EQ(ModWriter_WriteXM(wild), ModWriter_WriteXM(tame));
  EXPECT_EQ(ModWriter_WriteIT(wild), ModWriter_WriteIT(tame));
  Read r = Open(ModWriter_WriteXM(wild));
  EXPECT_EQ(r.patterns, 64);
}

TEST(ModuleWriterTest, TheStylesAreDifferentTunesAndEachIsTheSameEveryTime) {
  ModWriterOptions a, b;
  b.style = 1;
  EXPECT_NE(ModWriter_WriteXM(a), ModWriter_WriteXM(b));
  EXPECT_EQ(ModWriter_WriteXM(a), ModWriter_WriteXM(a));
  EXPECT_NE(ModWriter_Seconds(a), ModWriter_Seconds(b));  // another tempo
}

TEST(ModuleWriterTest, ALongTitleIsCutToTheField) {
  ModWriterOptions o;
  o.title = std::string(40, 'x');
  EXPECT_EQ(Open(ModWriter_WriteXM(o)).title, std::string(20, 'x'));
  EXPECT_EQ(Open(ModWriter_WriteIT(o)).title, std::string(25, 'x'));  // and its zero byte
}

}  // namespace
