// The memory backend's watch: the shared contract, and the changes only the
// memory files make (a file stored by a test).
#include "platform/system_memory.h"
#include "support/system_watch_cases.h"

namespace {

class SystemWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { SysMemory_RemoveAllFiles(); }
  void TearDown() override { SysMemory_RemoveAllFiles(); }
};

TEST_F(SystemWatchTest, KeepsTheContract) { SystemWatch_Contract(); }

TEST_F(SystemWatchTest, AFileStoredByATestIsAChangeAndTwoWatchesEachHearOfIt) {
  ASSERT_TRUE(Sys_MakeFolder("tree"));
  SysWatch* tree = Sys_WatchFolder("tree");
  SysWatch* all = Sys_WatchFolder(".");
  ASSERT_TRUE(tree && all);
  SysMemory_PutFile("tree/ARTS/menu.TK2", {'m'});
  SysMemory_PutFile("treetop.txt", {'t'});  // shares the prefix, not the folder
  EXPECT_EQ(SystemWatch_Wait(tree, {}).names, std::set<std::string>{"ARTS/menu.TK2"});
  EXPECT_EQ(SystemWatch_Wait(all, {}).names,
            (std::set<std::string>{"tree/ARTS/menu.TK2", "treetop.txt"}));
  Sys_WatchClose(tree);
  SysMemory_PutFile("tree/ARTS/menu.TK2", {'n'});
  EXPECT_EQ(SystemWatch_Wait(all, {}).names, std::set<std::string>{"tree/ARTS/menu.TK2"});
  Sys_WatchClose(all);
}

}  // namespace
