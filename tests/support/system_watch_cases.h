// The contract of the system service's watch on a folder tree, run against
// whichever backend the test program links: the memory one in tavrik_tests,
// inotify in tavrik_real_tests (in a scratch folder on the disk). Each
// change must be told within half a second; the memory backend tells it at
// once.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "platform/system.h"
#include "platform/system_watch.h"
#include "support/system_files_cases.h"

struct SystemWatchLook {
  std::set<std::string> names;
  bool lost = false;  // a null name: the watch lost track
};

inline void SystemWatch_Collect(const char* name, void* context) {
  auto* look = static_cast<SystemWatchLook*>(context);
  if (name)
    look->names.insert(name);
  else
    look->lost = true;
}

// What the watch tells from now: asked until every name of expected came
// (at most half a second), then once more for any that come with them.
inline SystemWatchLook SystemWatch_Wait(SysWatch* watch, const std::set<std::string>& expected) {
  SystemWatchLook look;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (;;) {
    Sys_WatchChanges(watch, SystemWatch_Collect, &look);
    bool all = true;
    for (const std::string& n : expected) all = all && look.names.count(n);
    if (all || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Sys_WatchChanges(watch, SystemWatch_Collect, &look);
  return look;
}

inline void SystemWatch_Contract() {
  using Names = std::set<std::string>;
  EXPECT_EQ(Sys_WatchFolder("no-such-folder"), nullptr);
  ASSERT_TRUE(Sys_MakeFolder("tree/ARTS"));
  SystemFiles_WriteAll("tree/ARTS/a.TK2", "before the watch");
  SysWatch* w = Sys_WatchFolder("tree");
  ASSERT_NE(w, nullptr);

  SystemWatchLook look;
  EXPECT_EQ(Sys_WatchChanges(w, SystemWatch_Collect, &look), 0) << "nothing changed yet";

  SystemFiles_WriteAll("tree/ARTS/a.TK2", "written");
  EXPECT_EQ(SystemWatch_Wait(w, {"ARTS/a.TK2"}).names, Names{"ARTS/a.TK2"}) << "a file written";

  EXPECT_EQ(SystemFiles_ReadAll("tree/ARTS/a.TK2"), "written");
  EXPECT_EQ(SystemWatch_Wait(w, {}).names, Names{}) << "reading changes nothing";

  SystemFiles_WriteAll("tree/new.txt", "new");
  EXPECT_EQ(SystemWatch_Wait(w, {"new.txt"}).names, Names{"new.txt"}) << "a file made";

  ASSERT_TRUE(Sys_FileRename("tree/ARTS/a.TK2", "tree/ARTS/b.TK2"));
  EXPECT_EQ(SystemWatch_Wait(w, {"ARTS/a.TK2", "ARTS/b.TK2"}).names,
            (Names{"ARTS/a.TK2", "ARTS/b.TK2"}))
      << "a rename: both names";

  // An editor's save: a new file renamed over the old.
  SystemFiles_WriteAll("tree/ARTS/b.TK2.tmp", "saved");
  ASSERT_TRUE(Sys_FileRename("tree/ARTS/b.TK2.tmp", "tree/ARTS/b.TK2"));
  EXPECT_EQ(SystemWatch_Wait(w, {"ARTS/b.TK2"}).names, (Names{"ARTS/b.TK2", "ARTS/b.TK2.tmp"}));

  ASSERT_TRUE(Sys_FileRemove("tree/new.txt"));
  EXPECT_EQ(SystemWatch_Wait(w, {"new.txt"}).names, Names{"new.txt"}) << "a file removed";

  SystemFiles_WriteAll("outside.txt", "not in the tree");
  EXPECT_EQ(SystemWatch_Wait(w, {}).names, Names{}) << "a file outside the tree";

  // A folder made after the watch began: its files, and later changes in it.
  ASSERT_TRUE(Sys_MakeFolder("tree/PICS/NEW"));
  SystemFiles_WriteAll("tree/PICS/NEW/p.png", "picture");
  SystemWatchLook inNewFolder = SystemWatch_Wait(w, {"PICS/NEW/p.png"});
  EXPECT_EQ(inNewFolder.names, Names{"PICS/NEW/p.png"});
  EXPECT_FALSE(inNewFolder.lost);
  SystemFiles_WriteAll("tree/PICS/NEW/p.png", "picture, changed");
  EXPECT_EQ(SystemWatch_Wait(w, {"PICS/NEW/p.png"}).names, Names{"PICS/NEW/p.png"});

  SystemWatchLook last;
  EXPECT_EQ(Sys_WatchChanges(w, SystemWatch_Collect, &last), 0) << "each change is told once";
  Sys_WatchClose(w);
  Sys_WatchClose(nullptr);
}
