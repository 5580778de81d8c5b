// The dialogue in memory, read as main reads it: the exit status it returns,
// and standard output and standard error in the one order they were written,
// which separate pipes cannot show. Whatever was written to standard output
// goes out before each line on standard error.

#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_editor.h"
#include "texts/explanations.h"
#include "texts/texts.h"

namespace coilcalc {
namespace {

constexpr int input_fd = 0;
constexpr int output_fd = 1;
constexpr int error_fd = 2;

// The input still to read, and the output as it reached the two streams:
// what standard output held when standard error was first written to.
struct Streams {
  std::string_view unread;
  std::string out;
  std::string err;
  std::string out_before_err;
  bool err_written = false;
};
Streams streams;

ssize_t memory_read(int /*fd*/, void* buffer, std::size_t size) {
  const std::size_t n = std::min(size, streams.unread.size());
  std::memcpy(buffer, streams.unread.data(), n);
  streams.unread.remove_prefix(n);
  return static_cast<ssize_t>(n);
}

ssize_t memory_write(int fd, const void* buffer, std::size_t size) {
  const std::string_view bytes(static_cast<const char*>(buffer), size);
  if (fd == error_fd) {
    if (!streams.err_written) {
      streams.out_before_err = streams.out;
      streams.err_written = true;
    }
    streams.err.append(bytes);
  } else {
    streams.out.append(bytes);
  }
  return static_cast<ssize_t>(size);
}

// With `editor`, the answers are its lines, and a person hears the notices.
int run(std::string_view input, std::optional<LineEditor> editor = std::nullopt) {
  streams = Streams{};
  streams.unread = input;
  const ErrorStream errors(error_fd, memory_write);
  // The buffers are large: on the heap, not the stack.
  auto output = std::make_unique<Output>(output_fd, memory_write, errors);
  auto reader = std::make_unique<LineReader>(input_fd, memory_read, *output);
  if (editor) {
    reader->use_editor(*editor);
    return run_dialogue(*reader, *output, errors, cp866_texts(), words_as_utf8);
  }
  return run_dialogue(*reader, *output, errors, cp866_texts());
}

std::string prompts(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += cp866_texts().prompts[i];
  }
  return text;
}

const std::string termination = "Abnormal program termination\r\n";
const std::string overflow = "Floating point error: Overflow.\n" + termination;
const std::string square_root_message = "sqrt: DOMAIN error\n";

TEST(Dialogue, ReturnsItsStatusAndWritesStandardErrorAfterTheOutputBeforeIt) {
  struct Case {
    const char* name;
    std::string_view input;
    int status;
    // Standard output before the first line on standard error, or its end
    // where nothing goes there.
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"the last iteration", "10\n450\n100\n1\n60\n0\n", status_done, prompts(6).substr(prompts(5).size()), ""},
      {"the input ends at the coil voltage", "10\n450\n", status_input_ended, prompts(3), ""},
      {"R1 overflows: stop before R2 is asked for", "2e4932\n450\n", 3, prompts(1), overflow},
      {"R2 overflows", "10\n2e4932\n100\n", 3, prompts(2), overflow},
      {"the current overflows: stop after the angle is in", "10\n450\n100\n2e4932\n60\n0\n", 3, prompts(5), overflow},
      {"R2 zero: the computation divides by zero", "10\n0\n100\n1\n60\n0\n", 3, prompts(5),
       "Floating point error: Divide by 0.\n" + termination},
      {"0 / 0", "10\n0\n0\n1\n60\n0\n", 3, prompts(5), "Floating point error: Domain.\n" + termination},
      // The run goes on after the messages, which come before the result
      // lines.
      {"a NaN current with its sign bit set", "10\n450\n100\n-NAN\n60\n0\n", status_done, prompts(5),
       square_root_message + square_root_message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status, run(c.input));
    EXPECT_EQ(c.err, streams.err);
    if (c.err.empty()) {
      EXPECT_TRUE(streams.out.ends_with(c.out));
    } else {
      EXPECT_EQ(c.out, streams.out_before_err);
    }
    if (c.status == 3) {
      EXPECT_EQ(c.out, streams.out) << "nothing more after a fault";
    }
  }
}

TEST(Dialogue, ASquareRootMessageFollowsTheEarlierIterationsResults) {
  EXPECT_EQ(status_done, run("10\n450\n100\n1\n60\n1\n100\n-NAN\n60\n0\n"));
  EXPECT_EQ(square_root_message + square_root_message, streams.err);
  // The first iteration's result lines and the prompts of the second are out
  // before the messages; the second iteration's results after them.
  const std::string first = prompts(5);
  ASSERT_TRUE(streams.out_before_err.starts_with(first));
  EXPECT_TRUE(streams.out_before_err.ends_with(prompts(6).substr(first.size()) + prompts(5).substr(prompts(2).size())));
  EXPECT_GT(streams.out.size(), streams.out_before_err.size());
  EXPECT_TRUE(streams.out.ends_with(cp866_texts().prompts[ask_continue]));
}

// A Windows console's editor: the answers typed there, "100€" at the coil
// voltage, whose euro sign code page 866 lacks and the line holds as '?'.
LineEditor::Line typed_at_a_console(const char* /*prompt*/, const AnswerHistory& /*earlier*/) {
  static constexpr std::array<std::string_view, 6> lines = {"10", "450", "100?", "1", "60", "0"};
  static std::size_t next = 0;
  if (next == lines.size()) {
    return {nullptr, 0};
  }
  const std::string_view line = lines[next++];
  auto* const bytes = static_cast<char*>(std::malloc(line.size() + 1));
  line.copy(bytes, line.size());
  bytes[line.size()] = '\0';
  return {bytes, line == "100?" ? std::size_t{1} : 0};
}

// The notice counts them, as the page's hint does for the same text.
TEST(Dialogue, ANoticeCountsTheCharactersAnEditorReadAsQuestionMarks) {
  EXPECT_EQ(status_done, run("", LineEditor(typed_at_a_console)));
  EXPECT_EQ("Прочитано 100: «?» не прочитано; знаков, которых нет в кодовой странице 866: 1, они прочитаны как «?».\n",
            streams.err);
}

}  // namespace
}  // namespace coilcalc
