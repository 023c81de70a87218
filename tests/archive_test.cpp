// The resource archive: lookup rules, MemFile reads and seeks, LoadBinary,
// and every failure.
#include "resources/archive.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "support/archive_fixture.h"
#include "support/fatal_catch.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr const char* kNotFound = "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !";
constexpr const char* kCorrupted = "KQ_FILESYSTEM: RES CORRUPTED !";
constexpr const char* kNoArchive = "KQ_FILESYSTEM: CANNOT OPEN RESOURCE !";

ResPackEntry Entry(const std::string& name, const std::string& data) { return {name, Bytes(data)}; }

std::string Contents(const std::string& name) {
  int32_t length = -1;
  uint8_t* data = LoadBinary(name.c_str(), &length);
  std::string s(reinterpret_cast<char*>(data), size_t(length));
  for (int i = 0; i < 8; i++) EXPECT_EQ(data[length + i], 0) << "zero tail byte " << i;
  Heap_Free(data);
  return s;
}

// A raw entry header, for archives with hand-made damage.
std::vector<uint8_t> Header(uint32_t magic, const std::vector<uint8_t>& name, uint32_t size) {
  std::vector<uint8_t> h(kResHeaderSize, 0);
  for (int i = 0; i < 4; i++) h[i] = uint8_t(magic >> (8 * i));
  std::memcpy(h.data() + kResNameOffset, name.data(), std::min<size_t>(name.size(), kResNameSize));
  for (int i = 0; i < 4; i++) h[kResSizeOffset + i] = uint8_t(size >> (8 * i));
  return h;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

using ArchiveTest = ArchiveFixture;

TEST_F(ArchiveTest, RequestWithSlashFindsEitherSeparatorAndAnyLetterCase) {
  struct Case {
    const char* stored;
    const char* requested;
    bool found;
  } cases[] = {
      {"DATA\\panel.png", "DATA/panel.png", true},
      {"DATA/panel.png", "DATA/panel.png", true},
      {"data/PANEL.PNG", "DATA/panel.png", true},
      {"Data\\Panel.PNG", "data/panel.png", true},
      {"DATA/panel.png", "DATA\\panel.png", false},  // a backslash request finds only backslashes
      {"DATA\\panel.png", "DATA\\PANEL.png", true},
      {"DATA/panel.png", "DATA/panel.pn", false},
      {"DATA/panel.png", "DATA/panel.png ", false},
      {"ARTS/\xC4rt.TK2", "arts/\xE4rt.tk2", false},  // only A-Z fold
      {"ARTS/\xC4rt.TK2", "arts/\xC4RT.tk2", true},
      {"A[B", "a{b", false},  // '[' and '{' are not a letter pair
  };
  for (const Case& c : cases) {
    dir_.WriteArchive({Entry("other", "x"), Entry(c.stored, "found")});
    auto fatal = CatchFatal([&] { EXPECT_EQ(Contents(c.requested), "found"); });
    EXPECT_EQ(!fatal.has_value(), c.found) << c.stored << " <- " << c.requested;
    if (fatal) { EXPECT_EQ(*fatal, kNotFound); }
  }
}

TEST_F(ArchiveTest, FirstMatchInArchiveOrderWins) {
  dir_.WriteArchive({Entry("a/x", "1"), Entry("A\\X", "2"), Entry("a/x", "3")});
  EXPECT_EQ(Contents("a/x"), "1");
  // The second form of the name matches an earlier entry than the name itself.
  dir_.WriteArchive({Entry("a\\x", "backslash"), Entry("a/x", "slash")});
  EXPECT_EQ(Contents("a/x"), "backslash");
  dir_.WriteArchive({Entry("a/x", "slash"), Entry("a\\x", "backslash")});
  EXPECT_EQ(Contents("a/x"), "slash");
}

TEST_F(ArchiveTest, EmptyEntryOpensAndLoadsAsEightZeroBytes) {
  dir_.WriteArchive({Entry("empty", ""), Entry("after", "after")});
  int32_t length = -1;
  uint8_t* data = LoadBinary("empty", &length);
  EXPECT_EQ(length, 0);
  for (int i = 0; i < 8; i++) EXPECT_EQ(data[i], 0);
  Heap_Free(data);
  EXPECT_EQ(Contents("after"), "after");
}

TEST_F(ArchiveTest, EntriesComeByteForByte) {
  std::string text = "line\r\nnext\r\n\0tail";
  text.push_back('\0');
  dir_.WriteArchive({Entry("ARTS/menu.TK2", text)});
  MemFile* f = ResOpen("ARTS/menu.TK2", "rt");  // the mode changes nothing
  ASSERT_EQ(f->size, int32_t(text.size()));
  EXPECT_EQ(std::memcmp(f->data, text.data(), text.size()), 0);
  EXPECT_EQ(f->pos, 0);
  EXPECT_EQ(ResClose(f), 0);
}

TEST_F(ArchiveTest, FailuresAreFatalWithTheirMessages) {
  EXPECT_FATAL(ResOpen("x", "rb"), kNoArchive);

  dir_.WriteArchive({});
  EXPECT_FATAL(ResOpen("x", "rb"), kNotFound);  // an empty archive finds nothing

  dir_.WriteArchive({Entry("a", "1"), Entry("b", "2")});
  EXPECT_FATAL(ResOpen("c", "rb"), kNotFound);
  EXPECT_FATAL(LoadBinary("c", nullptr), kNotFound);
}

TEST_F(ArchiveTest, DamageOnTheWayToTheEntryIsAFormatError) {
  std::vector<uint8_t> a;
  Append(a, Header(kResMagic, Bytes("good"), 2));
  Append(a, Bytes("ok"));
  Append(a, Header(0x667, Bytes("bad"), 0));         // bad magic
  Append(a, Header(kResMagic, Bytes("behind"), 1));  // never reached
  Append(a, Bytes("z"));
  dir_.WriteFile("tavrik.rs", a);
  EXPECT_EQ(Contents("good"), "ok");              // found before the damage
  EXPECT_FATAL(ResOpen("bad", "rb"), kNotFound);  // the wanted entry's own header
  EXPECT_FATAL(ResOpen("behind", "rb"), kNotFound);

  // A truncated header at the end.
  std::vector<uint8_t> t;
  Append(t, Header(kResMagic, Bytes("first"), 1));
  Append(t, Bytes("1"));
  Append(t, std::vector<uint8_t>(100, 0x66));
  dir_.WriteFile("tavrik.rs", t);
  EXPECT_EQ(Contents("first"), "1");
  EXPECT_FATAL(ResOpen("second", "rb"), kNotFound);
}

TEST_F(ArchiveTest, ShortDataOfTheMatchIsCorruption) {
  std::vector<uint8_t> a;
  Append(a, Header(kResMagic, Bytes("whole"), 3));
  Append(a, Bytes("abc"));
  Append(a, Header(kResMagic, Bytes("cut"), 10));
  Append(a, Bytes("only5"));
  dir_.WriteFile("tavrik.rs", a);
  EXPECT_EQ(Contents("whole"), "abc");
  EXPECT_FATAL(ResOpen("cut", "rb"), kCorrupted);
  EXPECT_FATAL(ResOpen("later", "rb"), kNotFound);  // the walk found no header after it
}

TEST_F(ArchiveTest, SizeAboveTwoGigabytesDoesNotStepBackwards) {
  // Read as a signed number this size would be minus a header: a seek back onto the
  // same header, for ever.
  std::vector<uint8_t> a;
  Append(a, Header(kResMagic, Bytes("loop"), uint32_t(-kResHeaderSize)));
  dir_.WriteFile("tavrik.rs", a);
  EXPECT_FATAL(ResOpen("other", "rb"), kNotFound);
  EXPECT_FATAL(ResOpen("loop", "rb"), kCorrupted);
}

TEST_F(ArchiveTest, NameFieldWithoutNulIsComparedWithinItsBytes) {
  std::string full(kResNameSize, 'n');
  std::vector<uint8_t> a;
  Append(a, Header(kResMagic, Bytes(full), 1));
  Append(a, Bytes("1"));
  Append(a, Header(kResMagic, Bytes("next"), 1));
  Append(a, Bytes("2"));
  dir_.WriteFile("tavrik.rs", a);
  EXPECT_EQ(Contents(full), "1");
  EXPECT_EQ(Contents("next"), "2");
  EXPECT_FATAL(ResOpen((full + "n").c_str(), "rb"), kNotFound);
  EXPECT_FATAL(ResOpen(full.substr(0, kResNameSize - 1).c_str(), "rb"), kNotFound);
}

TEST_F(ArchiveTest, BytesAfterTheNulDoNotCount) {
  std::vector<uint8_t> name = Bytes("short");
  name.push_back(0);
  Append(name, Bytes("garbage"));
  std::vector<uint8_t> a;
  Append(a, Header(kResMagic, name, 2));
  Append(a, Bytes("ok"));
  dir_.WriteFile("tavrik.rs", a);
  EXPECT_EQ(Contents("short"), "ok");
  EXPECT_FATAL(ResOpen("shortgarbage", "rb"), kNotFound);
}

TEST_F(ArchiveTest, ANewArchiveOnDiskIsSeen) {
  dir_.WriteArchive({Entry("x", "old")});
  EXPECT_EQ(Contents("x"), "old");
  dir_.WriteArchive({Entry("x", "new")});
  EXPECT_EQ(Contents("x"), "new");
  ScratchDir other;  // another working folder, another archive
  other.WriteArchive({Entry("x", "other")});
  EXPECT_EQ(Contents("x"), "other");
}

TEST_F(ArchiveTest, ReadCountsWholeElements) {
  dir_.WriteArchive({Entry("e", std::string(100, 'x'))});
  MemFile* f = ResOpen("e", "rb");
  char buf[128] = {};
  ASSERT_EQ(ResSeek(f, 90, 0), 0);
  EXPECT_EQ(ResRead(buf, 4, 3, f), 2);  // 10 bytes copied, 2 whole elements
  EXPECT_EQ(ResTell(f), 100);
  EXPECT_EQ(ResRead(buf, 1, 1, f), 0);  // at the end
  ResSeek(f, 0, 0);
  EXPECT_EQ(ResRead(buf, 1, -5, f), 0);  // a negative count reads nothing
  EXPECT_EQ(ResTell(f), 0);
  EXPECT_EQ(ResRead(buf, 0, 5, f), 0);              // so does an element size of 0
  EXPECT_EQ(ResRead(buf, 0x10000, 0x10000, f), 0);  // the product overflows 32 bits
  ResSeek(f, 0, 0);
  EXPECT_EQ(ResRead(buf, 16, 1, f), 1);
  EXPECT_EQ(ResTell(f), 16);
  ResClose(f);
}

TEST_F(ArchiveTest, SeekRules) {
  dir_.WriteArchive({Entry("e", std::string(100, 'x'))});
  MemFile* f = ResOpen("e", "rb");
  char buf[4];
  struct Case {
    int32_t start, offset, origin, result, pos;
  } cases[] = {
      {50, 10, 2, 0, 90},  // from the end counts backwards
      {50, 0, 2, 0, 100},        {50, 100, 2, 0, 0},        {50, 101, 2, -1, 0},
      {50, -1, 2, -1, 0},        {50, 200, 1, -1, 0},  // beyond the end: back to 0
      {50, -51, 1, -1, 0},       {50, -50, 1, 0, 0},        {50, 50, 1, 0, 100},
      {50, 500, 0, 0, 500},  // the start accepts a position beyond the end
      {50, -1, 0, -1, 50},   // but not a negative one, and stays put
      {50, 7, 3, 0, 50},     // an unknown origin changes nothing
      {50, INT32_MAX, 1, -1, 0}, {50, INT32_MIN, 2, -1, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ResSeek(f, c.start, 0), 0);
    EXPECT_EQ(ResSeek(f, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(ResTell(f), c.pos) << c.offset << " from " << c.origin;
  }
  ResSeek(f, 500, 0);
  EXPECT_EQ(ResRead(buf, 1, 4, f), 0);
  ResClose(f);
}

TEST_F(ArchiveTest, LengthLeavesThePositionAlone) {
  dir_.WriteArchive({Entry("e", std::string(100, 'x'))});
  MemFile* f = ResOpen("e", "rb");
  for (int32_t p : {0, 37, 100, 500}) {
    ResSeek(f, p, 0);
    EXPECT_EQ(ResLength(f), 100);
    EXPECT_EQ(ResTell(f), p);
  }
  ResClose(f);
}

TEST_F(ArchiveTest, MissingFileIsHarmless) {
  char buf[4];
  EXPECT_EQ(ResRead(buf, 1, 4, nullptr), 0);
  EXPECT_EQ(ResTell(nullptr), -1);
  EXPECT_EQ(ResSeek(nullptr, 0, 0), -1);
  EXPECT_EQ(ResLength(nullptr), -1);
  EXPECT_EQ(ResClose(nullptr), -1);
}

TEST_F(ArchiveTest, CallersMayWriteIntoTheZeroTail) {
  dir_.WriteArchive({Entry("doc", "abc")});
  int32_t length = 0;
  uint8_t* data = LoadBinary("doc", &length);
  ASSERT_EQ(length, 3);
  // The parser stores two line feeds behind the text; the sanitized run
  // catches a block that has no room for them.
  data[length] = '\n';
  data[length + 1] = '\n';
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 5), "abc\n\n");
  for (int i = 2; i < 8; i++) EXPECT_EQ(data[length + i], 0) << "tail byte " << i;
  Heap_Free(data);
}

// No block for the entry's data: "Alloc error !", and the archive is not
// left open behind the fatal end.
TEST_F(ArchiveTest, AnEntryTheHeapCannotHoldIsFatalAndClosesTheArchive) {
  dir_.WriteArchive({Entry("big", std::string(5000, 'b')), Entry("small", "s")});
  SysMemory_SetHeapLimit(4096);
  EXPECT_FATAL(ResOpen("big", "rb"), "Alloc error !");
  SysMemory_SetHeapLimit(0);
  EXPECT_EQ(Contents("small"), "s");
}

// A fatal end of ResOpen hands back the record and the data it took before
// the box comes up (an entry cut short may have asked for a large block).
TEST_F(ArchiveTest, FatalEndsHoldNoBlocksWhileTheBoxIsUp) {
  std::vector<uint8_t> cut;
  Append(cut, Header(kResMagic, Bytes("cut"), 100000));
  Append(cut, Bytes("only a little"));
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"x", kNoArchive}, {"missing", kNotFound}, {"cut", kCorrupted}};
  for (const Case& c : cases) {
    if (c.message != kNoArchive) dir_.WriteFile("tavrik.rs", cut);
    size_t before = SysMemory_LiveBlocks();
    size_t duringBox = 0;
    SysMemory_SetMessageBoxHook([&] { duringBox = SysMemory_LiveBlocks(); });
    EXPECT_FATAL(ResOpen(c.name, "rb"), c.message);
    SysMemory_SetMessageBoxHook(nullptr);
    EXPECT_EQ(duringBox, before) << c.name;
  }
}

}  // namespace
