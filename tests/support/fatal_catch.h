// Watching the reader's fatal path in a test: the memory system backend
// turns the process exit into an exception that these helpers catch.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs fn. When it ends the process through FatalError, gives the text of
// the "ERROR" message box it showed; when fn returns, gives nothing.
std::optional<std::string> CatchFatal(const std::function<void()>& fn);

// Fails the test unless stmt ends through FatalError with exactly message.
#define EXPECT_FATAL(stmt, message)                                    \
  do {                                                                 \
    auto fatal_ = CatchFatal([&] { stmt; });                           \
    EXPECT_TRUE(fatal_.has_value()) << #stmt " returned normally";     \
    if (fatal_) { EXPECT_EQ(*fatal_, std::string(message)) << #stmt; } \
  } while (0)
