// The console streams with memory behind their system calls: every byte
// written goes out once and in order, whatever counts the write call
// returns, and answers keep their bytes wherever a block of input ends.

#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "numbers/conversion.h"

namespace coilcalc {
namespace {

// The output stream with a guard band after it: a write past its buffer
// shows in the band.
struct GuardedOutput {
  static constexpr char guard_byte = '\x5A';
  explicit GuardedOutput(WriteCall call) : output(1, call) { guard.fill(guard_byte); }
  bool guard_intact() const {
    return std::all_of(guard.begin(), guard.end(), [](char c) { return c == guard_byte; });
  }
  Output output;
  std::array<char, 4 * Output::capacity> guard{};
};

// What the fake write call does and what it received.
struct Sink {
  std::size_t most_per_call = 0;  // 0: all it is given
  bool interrupt_every_third = false;
  const GuardedOutput* owner = nullptr;
  std::string received;
  unsigned calls = 0;
  bool read_outside = false;  // asked to write bytes from outside the stream
};
Sink sink;

ssize_t fake_write(int /*fd*/, const void* buffer, std::size_t size) {
  ++sink.calls;
  if (sink.interrupt_every_third && sink.calls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  const auto* bytes = static_cast<const char*>(buffer);
  const auto* stream = reinterpret_cast<const char*>(&sink.owner->output);
  if (bytes < stream || bytes + size > stream + sizeof(Output)) {
    sink.read_outside = true;
  }
  const std::size_t taken = sink.most_per_call == 0 ? size : std::min(size, sink.most_per_call);
  sink.received.append(bytes, taken);
  return static_cast<ssize_t>(taken);
}

// Bytes that tell every position from its neighbours.
std::string pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>('A' + (i * 7 + seed) % 53);
  }
  return bytes;
}

TEST(Output, EveryByteGoesOutOnceInOrderWhateverTheWriteCallTakes) {
  struct Case {
    const char* name;
    std::size_t most_per_call;
    bool interrupt_every_third;
  };
  const Case cases[] = {
      {"whole writes", 0, false},
      {"one byte per call", 1, false},
      {"4097 bytes per call", 4097, false},
      {"one byte short of the buffer per call", Output::capacity - 1, false},
      {"short and interrupted calls", 1000, true},
  };
  constexpr std::size_t capacity = Output::capacity;
  // Pieces that fill the buffer exactly, overfill it by one byte, span it
  // several times, and small ones around them.
  const std::size_t sizes[] = {10, capacity - 10, 1, capacity - 1, 2, capacity, capacity + 1, 3 * capacity + 7, 5, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto guarded = std::make_unique<GuardedOutput>(fake_write);
    sink = Sink{c.most_per_call, c.interrupt_every_third, guarded.get(), {}, 0, false};
    std::string expected;
    unsigned seed = 0;
    for (const std::size_t size : sizes) {
      const std::string piece = pattern(size, seed++);
      guarded->output.write(piece);
      expected += piece;
      // A number where the buffer has little room left.
      guarded->output.write_number(1.5);
      expected += " 1.500";
    }
    guarded->output.flush();
    EXPECT_TRUE(sink.received == expected) << sink.received.size() << " bytes out of " << expected.size();
    EXPECT_FALSE(sink.read_outside);
    EXPECT_TRUE(guarded->guard_intact());
  }
}

// The fake read call hands out the blocks in turn, then end of file.
std::vector<std::string> blocks;
std::size_t next_block = 0;

ssize_t fake_read(int /*fd*/, void* buffer, std::size_t size) {
  if (next_block == blocks.size()) {
    return 0;
  }
  const std::string& block = blocks[next_block++];
  EXPECT_LE(block.size(), size);
  std::memcpy(buffer, block.data(), block.size());
  return static_cast<ssize_t>(block.size());
}

ssize_t discard_write(int /*fd*/, const void* /*buffer*/, std::size_t size) { return static_cast<ssize_t>(size); }

TEST(LineReader, AnswersOfSeventyEightToEightyBytesAtABlockEdge) {
  // Spaces and then digits, so that the value shows which bytes were kept:
  // the 79th byte is the last one that counts.
  const auto answer_of = [](std::size_t size) { return std::string(size - 4, ' ') + "1234"; };
  struct Case {
    std::size_t size;
    double value;  // of its first 79 bytes
  };
  const Case cases[] = {{78, 1234.0}, {79, 1234.0}, {80, 123.0}};
  for (const auto& c : cases) {
    const std::string answer = answer_of(c.size);
    const std::string kept = answer.substr(0, answer_capacity);
    // The block ends after the answer, inside it, or after its line feed.
    for (std::size_t cut = c.size - 2; cut <= c.size + 1; ++cut) {
      SCOPED_TRACE(std::to_string(c.size) + " bytes, block ends after " + std::to_string(cut));
      const std::string input = answer + "\n" + answer + "\n";
      blocks = {input.substr(0, cut), input.substr(cut, c.size + 1), input.substr(cut + c.size + 1)};
      next_block = 0;
      auto output = std::make_unique<Output>(1, discard_write);
      auto reader = std::make_unique<LineReader>(0, fake_read, *output);
      for (int i = 0; i < 2; ++i) {
        const std::optional<Answer> read = reader->ask(ask_r1, "");
        ASSERT_TRUE(read.has_value());
        // Inside its storage, zero-terminated.
        ASSERT_LT(read->size, read->bytes.size());
        EXPECT_EQ('\0', read->bytes[read->size]);
        EXPECT_EQ(kept, read->view());
        EXPECT_EQ(c.value, convert_decimal(read->view()));
      }
      EXPECT_FALSE(reader->ask(ask_r2, "").has_value());
    }
  }
}

}  // namespace
}  // namespace coilcalc
