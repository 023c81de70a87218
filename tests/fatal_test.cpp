// The fatal path, the allocator and the trace line.
#include "base/fatal.h"

#include "platform/bass.h"
#include "platform/bass_memory.h"
#include "platform/system_memory.h"
#include "support/fatal_catch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Both fakes are reset before each test, so the message boxes and sound calls a test reads are its
// own. The recovery tests inherit this.
class FatalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysMemory_Reset();
    BassMemory_Reset();
  }
};

TEST_F(FatalTest, WritesTheErrorLineShowsTheBoxAndExitsWithThree) {
  testing::internal::CaptureStdout();
  // CatchExit turns the end of the process into a returned outcome, so the checks after it can
  // run.
  SysExitOutcome out = SysMemory_CatchExit([] { FatalError("Menu Recursion Error !"); });
  std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_TRUE(out.exited);
  EXPECT_EQ(out.code, 3) << "a failure, not the 0 of a normal end";
  EXPECT_EQ(printed, "\n ERROR Menu Recursion Error ! ");
  auto boxes = SysMemory_MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "ERROR");
  EXPECT_EQ(boxes[0].text, "Menu Recursion Error !");  // no "ERROR" prefix in the box
}

TEST_F(FatalTest, SilencesTheSoundBeforeTheBox) {
  BASS_MusicPlayEx(1, 0, -1, 1);  // music plays
  // Drops the play call from the record, so the exact comparison below covers only what FatalError
  // itself calls.
  BassMemory_ClearCalls();
  EXPECT_FATAL(FatalError("Alloc error !"), "Alloc error !");
  EXPECT_EQ(BassMemory_Calls(), std::vector<std::string>{"BASS_Free()"});
}

TEST_F(FatalTest, ReleasesTheSoundEvenWhenItWasNeverStarted) {
  // The exact list shows that the sound is released without first asking whether anything was
  // played.
  EXPECT_FATAL(FatalError("HDC == NULL"), "HDC == NULL");
  EXPECT_EQ(BassMemory_Calls(), std::vector<std::string>{"BASS_Free()"});
}

TEST_F(FatalTest, AFatalErrorWhileTheBoxIsUpGoesStraightToTheExit) {
  // The hook runs while the first box is up. The second error writes its line, finds the guard
  // taken and exits, skipping both the box and the sound release; hence two lines, but one box and
  // one BASS_Free.
  SysMemory_SetMessageBoxHook([] { FatalError("second"); });
  testing::internal::CaptureStdout();
  SysExitOutcome out = SysMemory_CatchExit([] { FatalError("first"); });
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(out.exited);
  EXPECT_EQ(printed, "\n ERROR first \n ERROR second ");
  ASSERT_EQ(SysMemory_MessageBoxes().size(), 1u);  // no second box, no recursion
  EXPECT_EQ(BassMemory_Calls(), std::vector<std::string>{"BASS_Free()"});

  // The guard is down again: a later fatal error shows its box.
  SysMemory_SetMessageBoxHook(nullptr);
  EXPECT_FATAL(FatalError("third"), "third");
}

// Threads that fail at the same moment: exactly one of them shows the box,
// the others go straight to the exit. Each round lets the threads loose
// together; the box stays up until every other thread has ended, as the
// process would end under it. A guard that counts and then reads in two
// steps lets every thread see another's count, and no box is shown.
TEST_F(FatalTest, OfThreadsFailingTogetherExactlyOneShowsTheBox) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 400;
  testing::internal::CaptureStdout();
  int roundsWithoutABox = 0, roundsWithMore = 0;
  for (int round = 0; round < kRounds; round++) {
    // The box count must start from zero in each round, as it is read per round below.
    SysMemory_Reset();
    std::atomic<int> ended{0};
    SysMemory_SetMessageBoxHook([&] {
      // The deadline keeps a broken guard from hanging the test. If two threads showed a box, at
      // most two others could end, the wait for three would not be met, and the round is counted
      // as a failure after 20 seconds.
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (ended.load() < kThreads - 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    });
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
      threads.emplace_back([&] {
        // The barrier releases the threads only once all four have arrived, which makes a
        // collision inside FatalError likely; the many rounds make up for those where none
        // happens.
        start.arrive_and_wait();
        SysMemory_CatchExit([] { FatalError("together"); });
        // Counted after the exit was caught. The thread with the box cannot count itself while it
        // waits, so the hook waits for kThreads - 1.
        ended++;
      });
    for (std::thread& t : threads) t.join();
    size_t boxes = SysMemory_MessageBoxes().size();
    roundsWithoutABox += boxes == 0;
    roundsWithMore += boxes > 1;
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(roundsWithoutABox, 0) << "of " << kRounds << " rounds";
  EXPECT_EQ(roundsWithMore, 0) << "of " << kRounds << " rounds";
}

TEST_F(FatalTest, AllocOrDieZeroFillsAndAddsEightBytes) {
  // Size 0 must still give eight zeroed bytes, and size 7 gives 15. The block is filled with 0xAB
  // before it is freed, so a later block reusing that memory shows whether it was really cleared.
  for (int32_t n : {0, 1, 7, 4096}) {
    auto* p = static_cast<uint8_t*>(AllocOrDie(n));
    ASSERT_NE(p, nullptr);
    for (int32_t i = 0; i < n + 8; i++) ASSERT_EQ(p[i], 0) << "size " << n << " byte " << i;
    std::memset(p, 0xAB, size_t(n) + 8);  // all n + 8 bytes are ours to write
    Heap_Free(p);
  }
}

TEST_F(FatalTest, AllocOrDieOnAnExhaustedHeapIsFatal) {
  // A size of -1 is how these tests make an allocation fail; the recovery tests below use it
  // again.
  EXPECT_FATAL(AllocOrDie(-1), "Alloc error !");
}

TEST_F(FatalTest, FreeMemoryTakesNull) {
  size_t live = SysMemory_LiveBlocks();
  Heap_Free(nullptr);
  EXPECT_EQ(SysMemory_LiveBlocks(), live);
}

TEST_F(FatalTest, DebugTraceFormat) {
  testing::internal::CaptureStdout();
  DebugTrace("EXEC start");
  DebugTrace("Thread BEGIN");
  // A trace line begins with a line feed and ends with a space, so text from two calls joins as a
  // space followed by a line feed.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n DEBUG: EXEC start \n DEBUG: Thread BEGIN ");
}

}  // namespace

namespace {

// The block of 100 bytes is abandoned when the body exits. The count must come back to live + 1,
// the one being kept, whether or not freeBlocks asks for the abandoned block to be released.
TEST(CatchExitTest, BlocksTakenBeforeAFatalEndAreNoLongerCounted) {
  size_t live = SysMemory_LiveBlocks();
  void* kept = AllocOrDie(16);
  for (bool freeBlocks : {false, true}) {
    SysExitOutcome out = SysMemory_CatchExit(
        [] {
          AllocOrDie(100);
          FatalError("Alloc error !");
        },
        freeBlocks);
    EXPECT_TRUE(out.exited);
    EXPECT_EQ(SysMemory_LiveBlocks(), live + 1) << "freeBlocks " << freeBlocks;
  }
  Heap_Free(kept);  // a block from before the call is still the caller's
  EXPECT_EQ(SysMemory_LiveBlocks(), live);
  EXPECT_FALSE(SysMemory_CatchExit([] {}).exited);
}

}  // namespace

// Recovery steps, author mode's way through a fatal error.
namespace {

class FatalRecoveryTest : public FatalTest {};

// Owns a block through its destructor, so the live block count tells whether a fatal error on its
// way out of a step ran the destructors of local objects.
struct Held {
  void* block = AllocOrDie(64);
  ~Held() { Heap_Free(block); }
};

TEST_F(FatalRecoveryTest, AFatalErrorInAStepComesBackWithItsMessageAndEndsNothing) {
  size_t live = SysMemory_LiveBlocks();
  // Message and returned start with the opposite of what is expected, so a step that left them
  // untouched would fail the checks. CatchExit around the step reports an exit instead of letting
  // it end the test.
  char message[64] = "stale";
  bool returned = true;
  testing::internal::CaptureStdout();
  SysExitOutcome out = SysMemory_CatchExit([&] {
    returned = Fatal_RunRecoverable(
        [](void*) {
          Held held;  // released on the way out
          AllocOrDie(-1);
        },
        nullptr, message, sizeof message);
  });
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(out.exited) << "the process goes on";
  EXPECT_FALSE(returned);
  EXPECT_STREQ(message, "Alloc error !");
  EXPECT_EQ(printed, "\n ERROR Alloc error ! ") << "the line is written as ever";
  EXPECT_TRUE(SysMemory_MessageBoxes().empty()) << "no box";
  EXPECT_TRUE(BassMemory_Calls().empty()) << "the music goes on";
  EXPECT_EQ(SysMemory_LiveBlocks(), live) << "the objects on the way were destroyed";
  EXPECT_FALSE(Fatal_Recovering()) << "the step is over";
}

TEST_F(FatalRecoveryTest, AQuietStepGivesTheMessageAndWritesNoLine) {
  char message[64] = "stale";
  bool returned = true;
  testing::internal::CaptureStdout();
  SysExitOutcome out = SysMemory_CatchExit([&] {
    // Differs from the plain form only in what is printed: the message, the false result and the
    // missing box are the same.
    returned = Fatal_RunRecoverableQuietly([](void*) { AllocOrDie(-1); }, nullptr, message,
                                           sizeof message);
  });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the caller reports it";
  EXPECT_FALSE(out.exited);
  EXPECT_FALSE(returned);
  EXPECT_STREQ(message, "Alloc error !");
  EXPECT_TRUE(SysMemory_MessageBoxes().empty());
  EXPECT_FALSE(Fatal_Recovering());
}

// The context pointer reaches the step unchanged, which is how it counts its run. A step that
// returns clears the old message, so a caller can't mistake it for a new error.
TEST_F(FatalRecoveryTest, AStepThatReturnsGivesTrueAndAnEmptyMessage) {
  char message[16] = "stale";
  int ran = 0;
  EXPECT_TRUE(Fatal_RunRecoverable(
      [](void* c) {
        EXPECT_TRUE(Fatal_Recovering());
        ++*static_cast<int*>(c);
      },
      &ran, message, sizeof message));
  EXPECT_EQ(ran, 1);
  EXPECT_STREQ(message, "");
}

TEST_F(FatalRecoveryTest, TheMessageIsCutToItsBuffer) {
  // Six bytes hold five characters and the closing zero, so the cut falls after the space in "Menu
  // ".
  char message[6];
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Fatal_RunRecoverable([](void*) { FatalError("Menu Recursion Error !"); }, nullptr,
                                    message, sizeof message));
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(message, "Menu ");
}

// The inner step must hand recovery back to the outer one when it ends. Otherwise the second
// FatalError, raised after the inner step returned, would end the process instead of giving
// "outer".
TEST_F(FatalRecoveryTest, StepsNestAndEachCatchesItsOwn) {
  struct Trace {
    bool inner = true;
    bool afterInner = false;
    char innerMessage[32];
  } t;
  char outer[32];
  testing::internal::CaptureStdout();
  bool outerReturned = Fatal_RunRecoverable(
      [](void* c) {
        auto* t = static_cast<Trace*>(c);
        t->inner = Fatal_RunRecoverable([](void*) { FatalError("inner"); }, nullptr,
                                        t->innerMessage, sizeof t->innerMessage);
        t->afterInner = true;
        FatalError("outer");
      },
      &t, outer, sizeof outer);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(t.inner);
  EXPECT_STREQ(t.innerMessage, "inner");
  EXPECT_TRUE(t.afterInner) << "the outer step went on after the inner one";
  EXPECT_FALSE(outerReturned);
  EXPECT_STREQ(outer, "outer");
  // Outside every step, a fatal error ends the process as it always did.
  EXPECT_FATAL(FatalError("after"), "after");
}

TEST_F(FatalRecoveryTest, UnderAPauseAFatalErrorEndsTheProcessInsideAStepToo) {
  char message[32];
  bool returned = false;
  SysExitOutcome out = SysMemory_CatchExit([&] {
    returned = Fatal_RunRecoverable(
        [](void*) {
          {
            // The first pause lives only in its own block, and recovery is back after it. The
            // second is still alive when FatalError runs, so the error takes the exit with its
            // box, and the assignment to returned is not reached.
            FatalRecoveryPause pause;
            EXPECT_FALSE(Fatal_Recovering());
          }
          EXPECT_TRUE(Fatal_Recovering()) << "the pause ends with its scope";
          FatalRecoveryPause pause;
          FatalError("Surface Pitch - fucked_up !");
        },
        nullptr, message, sizeof message);
  });
  EXPECT_TRUE(out.exited);
  EXPECT_FALSE(returned);
  ASSERT_EQ(SysMemory_MessageBoxes().size(), 1u);
  EXPECT_EQ(SysMemory_MessageBoxes()[0].text, "Surface Pitch - fucked_up !");
  // The step was left by an exit and not by a return, yet its recovery state must be gone as well.
  EXPECT_FALSE(Fatal_Recovering());
}

// Recovery belongs to the thread that started the step. The other thread needs its own CatchExit,
// and its error shows a box while the step here returns true.
TEST_F(FatalRecoveryTest, AStepOnOneThreadDoesNotCatchAnotherThreadsFatalError) {
  SysExitOutcome other;
  char message[32];
  EXPECT_TRUE(Fatal_RunRecoverable(
      [](void* c) {
        std::thread t([c] {
          *static_cast<SysExitOutcome*>(c) =
              SysMemory_CatchExit([] { FatalError("on the other thread"); });
        });
        // Joining inside the step makes sure that the outcome is written before it is read below.
        t.join();
      },
      &other, message, sizeof message));
  EXPECT_TRUE(other.exited) << "the other thread's fatal error ended the process";
  EXPECT_EQ(SysMemory_MessageBoxes().size(), 1u);
}

}  // namespace
