// Author mode's opens: what following a link costs (the page and its two
// pictures opened from the tree) in a tree of the demo issue's size and in
// one that also holds 100,000 other files. The tree's index, kept from its
// watch, makes the two alike; walking the tree at every open, as author
// mode did before, is the third.
#include "bench_ratio.h"

#include "base/fatal.h"
#include "platform/system.h"
#include "platform/system_memory.h"
#include "resources/archive.h"
#include "resources/archive_pack.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kLinkFiles[] = {"ARTS/keepers.TK2", "PICS/mole.png", "PICS/tower.png"};

// A tree like the demo issue's: some 60 files, the ones a link opens among
// them; with others, that many files more in folders of 100.
void EnterTree(int others) {
  SysMemory_EnterFreshFolder();
  for (int i = 0; i < 60; i++)
    SysMemory_PutFile("ARTS/page" + std::to_string(i) + ".TK2", std::vector<uint8_t>(2000, 'a'));
  for (const char* name : kLinkFiles) SysMemory_PutFile(name, std::vector<uint8_t>(4000, 'p'));
  for (int i = 0; i < others; i++)
    SysMemory_PutFile("OTHER/" + std::to_string(i / 100) + "/file" + std::to_string(i) + ".dat",
                      {uint8_t(i)});
  Res_UseFolder(".");
}

void OpenLinkFiles() {
  for (const char* name : kLinkFiles) {
    MemFile* f = ResOpen(name, "rb");
    benchmark::DoNotOptimize(f->data);
    ResClose(f);
  }
}

void BM_LinkInTheDemoSizedTree(benchmark::State& state) {
  EnterTree(0);
  OpenLinkFiles();  // the first open walks the tree and starts the watch
  for (auto _ : state) OpenLinkFiles();
  Res_UseArchive();
  SysMemory_LeaveFolder();
}
BENCHMARK(BM_LinkInTheDemoSizedTree);

void BM_LinkBeside100000OtherFiles(benchmark::State& state) {
  EnterTree(100000);
  OpenLinkFiles();
  for (auto _ : state) OpenLinkFiles();
  Res_UseArchive();
  SysMemory_LeaveFolder();
}
BENCHMARK(BM_LinkBeside100000OtherFiles);

// What each open cost when the tree was walked every time: the packer's
// listing of the whole tree, once per file the link opens.
void BM_WalkingTheTreeAtEachOpen(benchmark::State& state) {
  EnterTree(100000);
  for (auto _ : state) {
    for (int i = 0; i < 3; i++) {
      std::vector<std::string> names;
      std::string error;
      ResPack_CollectNames(".", &names, &error);
      benchmark::DoNotOptimize(names.data());
    }
  }
  SysMemory_LeaveFolder();
}
BENCHMARK(BM_WalkingTheTreeAtEachOpen);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(
      argc, argv,
      {{"BM_LinkBeside100000OtherFiles", "BM_LinkInTheDemoSizedTree", "at most 2.0"},
       {"BM_WalkingTheTreeAtEachOpen", "BM_LinkBeside100000OtherFiles",
        "how much the index saves"}});
}
