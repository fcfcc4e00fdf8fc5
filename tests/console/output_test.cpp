#include "console/output.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>
#include <vector>

namespace loomledger {
namespace {

// A system that takes at most `most` bytes a call, and answers the calls
// listed in `failures` (counted from 0) with -1 and that errno instead.
struct ScriptedSink {
  std::size_t most = 1 << 20;
  std::vector<std::pair<int, int>> failures;  // call, errno
  std::string taken;
  std::vector<std::size_t> offered;  // the size of each call
};

std::ptrdiff_t takeScripted(void* sink, const char* data, std::size_t size) {
  auto& s = *static_cast<ScriptedSink*>(sink);
  const int call = static_cast<int>(s.offered.size());
  s.offered.push_back(size);
  for (const auto& [failing, error] : s.failures) {
    if (failing == call) {
      errno = error;
      return -1;
    }
  }
  const std::size_t took = std::min(size, s.most);
  s.taken.append(data, took);
  return static_cast<std::ptrdiff_t>(took);
}

struct SmallOutput {
  explicit SmallOutput(ScriptedSink& sink) {
    output.write = takeScripted;
    output.sink = &sink;
    output.buffer = buffer;
  }
  std::array<char, 16> buffer{};
  Output output;
};

// The system sees nothing until the buffer is full, and then all of it.
TEST(Output, HandsOnOnlyWholeBuffersUntilFlushed) {
  ScriptedSink sink;
  SmallOutput small(sink);
  for (int i = 0; i < 6; ++i) writeOutput(small.output, "seven.\n");
  writeRepeated(small.output, '-', 20);
  EXPECT_EQ(sink.offered, (std::vector<std::size_t>{16, 16, 16}));
  EXPECT_TRUE(flushOutput(small.output));
  EXPECT_EQ(sink.offered, (std::vector<std::size_t>{16, 16, 16, 14}));
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += "seven.\n";
  expected.append(20, '-');
  EXPECT_EQ(sink.taken, expected);
}

// A system may take part of a write, or be interrupted by a signal the
// program goes on after: the rest follows, in order.
TEST(Output, WritesTheRestAfterAShortOrInterruptedWrite) {
  ScriptedSink sink;
  sink.most = 5;
  sink.failures = {{1, EINTR}, {2, EINTR}};
  SmallOutput small(sink);
  writeOutput(small.output, "the quick brown fox jumps over the lazy dog");
  EXPECT_TRUE(flushOutput(small.output));
  EXPECT_EQ(sink.taken, "the quick brown fox jumps over the lazy dog");
  EXPECT_EQ(small.output.error, 0);
}

// The first failure's reason is the one told; nothing is offered after it,
// and a write that takes nothing at all is a failure, not a loop.
TEST(Output, KeepsTheFirstFailureAndWritesNothingAfter) {
  const struct {
    const char* name;
    std::size_t most;
    std::vector<std::pair<int, int>> failures;
    int error;
  } cases[] = {
      {"full disk", 1 << 20, {{0, ENOSPC}, {1, EPIPE}}, ENOSPC},
      {"failure after a whole buffer", 1 << 20, {{1, EPIPE}, {2, ENOSPC}}, EPIPE},
      {"nothing taken", 0, {}, EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedSink sink;
    sink.most = c.most;
    sink.failures = c.failures;
    SmallOutput small(sink);
    writeOutput(small.output, "a text longer than the buffer is, and then some more");
    const std::size_t calls = sink.offered.size();
    writeOutput(small.output, "more than a buffer's worth, once the output is lost");
    EXPECT_FALSE(flushOutput(small.output));
    EXPECT_EQ(small.output.error, c.error);
    EXPECT_EQ(sink.offered.size(), calls) << "a write after the failure";
  }
}

}  // namespace
}  // namespace loomledger
