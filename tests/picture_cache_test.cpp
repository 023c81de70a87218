// The picture cache: exact names as keys, each picture loaded once and kept
// until the cache is freed, a record filled completely or not at all.
#include "resources/picture_cache.h"

#include "base/fatal.h"
#include "platform/system_memory.h"
#include "resources/picture_load.h"
#include "support/fatal_catch.h"
#include "support/gif_build.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A w x 1 GIF whose every pixel has the colour (r, r, r).
std::vector<uint8_t> FlatGif(int width, uint8_t r) {
  GifLayout l;
  l.width = width;
  l.globalTable = {0, 0, 0, r, r, r};
  l.data = Lzw_PackCodes(Lzw_Encode(std::vector<uint8_t>(size_t(width), 1), 2, {}), 2);
  return Gif_Assemble(l);
}

// Records from the one named first (the cache's first record) to the end.
int Records(const char* firstName) {
  int n = 0;
  for (CachedPicture* c = CacheFind(firstName); c; c = c->next) n++;
  return n;
}

// The picture a walk finds, or nothing; fails when the walk stopped at a
// record that is not the empty last one.
const CachedPicture* Cached(const char* name) {
  CachedPicture* c = CacheFind(name);
  EXPECT_NE(c, nullptr);
  if (!c->next) {
    EXPECT_EQ(c->name, nullptr);
    EXPECT_EQ(c->pixels, nullptr);
    return nullptr;
  }
  return c;
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { SysMemory_Reset(); }
  void TearDown() override {
    FreePictureCache();
    EXPECT_EQ(SysMemory_LiveBlocks(), live_) << "a block leaked";
  }
  ScratchDir dir_;
  size_t live_ = SysMemory_LiveBlocks();
};

TEST_F(PictureCacheTest, EmptyCacheFindsNothingAndStopsAtTheFirstRecord) {
  CachedPicture* first = CacheFind("a.gif");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(first->name, nullptr);
  EXPECT_EQ(CacheFind(""), first);
  EXPECT_EQ(Records(""), 1);
}

TEST_F(PictureCacheTest, AddedPicturesAreFoundByTheirExactNameInLoadingOrder) {
  dir_.WriteArchive({{"a.gif", FlatGif(3, 0x80)}, {"DATA/b.gif", FlatGif(5, 0xFF)}});
  CacheAddPicture("a.gif");
  CacheAddPicture("DATA/b.gif");
  const CachedPicture* a = Cached("a.gif");
  const CachedPicture* b = Cached("DATA/b.gif");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->next, b);  // order of loading
  EXPECT_STREQ(a->name, "a.gif");
  EXPECT_EQ(a->width, 3);
  EXPECT_EQ(a->height, 1);
  EXPECT_EQ(std::vector<uint16_t>(a->pixels, a->pixels + 3), std::vector<uint16_t>(3, 0x4210));
  EXPECT_EQ(b->width, 5);
  EXPECT_EQ(b->pixels[4], 0x7FFF);
  EXPECT_EQ(Cached("b.gif"), nullptr);
  EXPECT_EQ(Cached("a.gif "), nullptr);
  EXPECT_EQ(Cached("DATA\\b.gif"), nullptr);  // the archive would find it; the cache does not
  EXPECT_EQ(Records("a.gif"), 3);
}

// The parser looks a name up before adding it: a picture named again, by
// the same or by another document, comes from the cache even when the
// archive now holds another picture by that name.
TEST_F(PictureCacheTest, APictureIsLoadedOncePerRun) {
  dir_.WriteArchive({{"a.gif", FlatGif(3, 0x80)}});
  for (int document = 0; document < 3; document++) {
    if (!CacheFind("a.gif")->next) CacheAddPicture("a.gif");
    dir_.WriteArchive({{"a.gif", FlatGif(7, 0xFF)}});
  }
  EXPECT_EQ(Records("a.gif"), 2);
  EXPECT_EQ(Cached("a.gif")->width, 3);
}

TEST_F(PictureCacheTest, NamesThatDifferInLetterCaseAreTwoRecords) {
  dir_.WriteArchive({{"pic.gif", FlatGif(2, 0x40)}});
  CacheAddPicture("pic.gif");
  CacheAddPicture("PIC.GIF");  // the same archive entry
  const CachedPicture* lower = Cached("pic.gif");
  const CachedPicture* upper = Cached("PIC.GIF");
  ASSERT_TRUE(lower && upper);
  EXPECT_NE(lower, upper);
  EXPECT_NE(lower->pixels, upper->pixels);
  EXPECT_EQ(Records("pic.gif"), 3);
}

TEST_F(PictureCacheTest, TheNameIsACopy) {
  dir_.WriteArchive({{"a.gif", FlatGif(1, 0x80)}});
  char name[] = "a.gif";
  CacheAddPicture(name);
  std::strcpy(name, "x.gif");
  EXPECT_NE(Cached("a.gif"), nullptr);
  EXPECT_EQ(Cached("x.gif"), nullptr);
}

TEST_F(PictureCacheTest, FreeingReleasesEveryPictureAndEmptiesTheCache) {
  dir_.WriteArchive({{"a.gif", FlatGif(3, 0x80)}, {"b.gif", FlatGif(4, 0x90)}});
  size_t before = SysMemory_LiveBlocks();
  CacheAddPicture("a.gif");
  CacheAddPicture("b.gif");
  EXPECT_GT(SysMemory_LiveBlocks(), before);
  FreePictureCache();
  EXPECT_EQ(SysMemory_LiveBlocks(), before);
  EXPECT_EQ(Records(""), 1);
  EXPECT_EQ(Cached("a.gif"), nullptr);
  // And it fills again afterwards.
  CacheAddPicture("b.gif");
  EXPECT_EQ(Cached("b.gif")->width, 4);
  FreePictureCache();
  FreePictureCache();  // twice is harmless
  EXPECT_EQ(SysMemory_LiveBlocks(), before);
}

TEST_F(PictureCacheTest, APictureThatCannotBeLoadedLeavesTheCacheAsItWas) {
  dir_.WriteArchive({{"a.gif", FlatGif(3, 0x80)}, {"bad.gif", Bytes("GIF89a")}});
  CacheAddPicture("a.gif");
  EXPECT_FATAL(CacheAddPicture("bad.gif"), "ERROR LOADING GIF !");
  EXPECT_FATAL(CacheAddPicture("missing.png"), "KQ_FILESYSTEM: FILE NOT FOUND / FORMAT ERROR !");
  EXPECT_FATAL(CacheAddPicture("a.bmp"), "Unsupported PIC format !");
  EXPECT_EQ(Records("a.gif"), 2);
  EXPECT_EQ(Cached("bad.gif"), nullptr);
  EXPECT_NE(Cached("a.gif"), nullptr);
}

// Author mode forgets the pictures whose files changed: first, middle and
// last records alike, the others kept in their order and found as before,
// and a forgotten name loaded afresh by the next add.
TEST_F(PictureCacheTest, ForgottenPicturesGoAndTheRestKeepTheirOrder) {
  dir_.WriteArchive({{"a.gif", FlatGif(1, 0x10)},
                     {"b.gif", FlatGif(2, 0x20)},
                     {"c.gif", FlatGif(3, 0x30)},
                     {"d.gif", FlatGif(4, 0x40)}});
  size_t before = SysMemory_LiveBlocks();
  for (const char* name : {"a.gif", "b.gif", "c.gif", "d.gif"}) CacheAddPicture(name);
  auto forget = [](const char* name, void* context) {
    const std::string& gone = *static_cast<const std::string*>(context);
    return gone.find(name) != std::string::npos;
  };
  std::string gone = "a.gif c.gif";
  EXPECT_EQ(PictureCache_Forget(forget, &gone), 2);
  EXPECT_EQ(Cached("a.gif"), nullptr);
  EXPECT_EQ(Cached("c.gif"), nullptr);
  const CachedPicture* b = Cached("b.gif");
  const CachedPicture* d = Cached("d.gif");
  ASSERT_TRUE(b && d);
  EXPECT_EQ(b->next, d) << "the order of loading stays";
  EXPECT_EQ(b->width, 2);
  EXPECT_EQ(d->width, 4);
  EXPECT_EQ(Records("b.gif"), 3);

  // Loaded again, from the file as it is now.
  dir_.WriteArchive({{"a.gif", FlatGif(9, 0x50)}, {"d.gif", FlatGif(4, 0x40)}});
  CacheAddPicture("a.gif");
  ASSERT_NE(Cached("a.gif"), nullptr);
  EXPECT_EQ(Cached("a.gif")->width, 9);

  gone = "b.gif d.gif a.gif";
  EXPECT_EQ(PictureCache_Forget(forget, &gone), 3);
  EXPECT_EQ(Records(""), 1) << "the cache is empty";
  EXPECT_EQ(SysMemory_LiveBlocks(), before) << "every forgotten record was released";
  gone = "";
  EXPECT_EQ(PictureCache_Forget(forget, &gone), 0) << "an empty cache forgets nothing";
}

}  // namespace
