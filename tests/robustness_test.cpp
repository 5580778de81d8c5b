// Whole runs on hostile input and failing system calls: whatever arrives on
// standard input and whatever the kernel does to a read or a write, the run
// ends with status 0, 1, 2 (UTF-16) or 3, standard output holds the prompts and result
// lines the answers call for, and standard error only the messages the
// program has.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstddef>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "cp866.h"
#include "dialogue_model.h"
#include "process.h"
#include "texts/texts.h"

namespace coilcalc::testing {
namespace {

using namespace text;
using namespace std::string_literals;

// The dialogue's texts as this suite spells them (cp866.h), in the pieces the
// model reads: prompts, and the result lines split around their numbers.
class TestTexts {
 public:
  TestTexts() {
    const std::array<std::string_view, 6> utf8 = {P1, P2, P3, P4, P5, P6};
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      prompts_[i] = to_cp866(utf8[i]);
      texts_.prompts[i] = prompts_[i];
    }
    // A marker for each of the six numbers; a line ends after its line feed.
    const std::string marker = "\x01";
    const std::string lines = to_cp866(result_lines(marker, marker, marker, marker, marker, marker));
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
      std::size_t end = lines.find_first_of("\x01\n", start);
      end = lines[end] == '\n' ? end + 1 : end;
      pieces_[i] = lines.substr(start, end - start);
      start = lines[end - 1] == '\n' ? end : end + 1;
    }
    texts_.l1 = {pieces_[0], pieces_[1], pieces_[2]};
    texts_.l2 = {pieces_[3], pieces_[4], pieces_[5], pieces_[6]};
    texts_.l3 = {pieces_[7], pieces_[8]};
  }
  TestTexts(const TestTexts&) = delete;
  TestTexts& operator=(const TestTexts&) = delete;

  const Texts& texts() const { return texts_; }

 private:
  std::array<std::string, 6> prompts_;
  std::array<std::string, 9> pieces_;
  Texts texts_{};
};

const Texts& test_texts() {
  static const TestTexts texts;
  return texts.texts();
}

// What standard error may hold: square-root messages, then the two lines of
// the fault stop (status 3), one line naming a write error (status 1), or
// the line for answers in UTF-16 (status 2).
std::string stderr_problem(std::string_view err, int status) {
  constexpr std::string_view sqrt_line = "sqrt: DOMAIN error\n";
  const std::string whole(err);
  while (err.starts_with(sqrt_line)) {
    err.remove_prefix(sqrt_line.size());
  }
  if (err.empty() && status != 3) {
    return "";
  }
  if (status == 3) {
    for (const char* name : {"Domain", "Divide by 0", "Overflow"}) {
      if (err == std::string("Floating point error: ") + name + ".\nAbnormal program termination\r\n") {
        return "";
      }
    }
  }
  constexpr std::string_view utf16_input = "coilcalc: the answers are in UTF-16 (";
  if (status == 2 && err.starts_with(utf16_input) && err.find('\n') == err.size() - 1) {
    return "";
  }
  constexpr std::string_view write_error = "coilcalc: write error on standard output: ";
  if (status == 1 && err.starts_with(write_error) && err.find('\n') == err.size() - 1) {
    return "";
  }
  return "standard error not allowed with status " + std::to_string(status) + ": " + whole;
}

// Checks a run against the model of the dialogue.
void expect_well_formed(std::string_view input, const RunResult& run) {
  ASSERT_EQ(0, run.signal);
  ASSERT_TRUE(run.status >= 0 && run.status <= 3) << "status " << run.status;
  EXPECT_EQ("", stderr_problem(run.err, run.status));
  const model::Ending ending{run.status, run.err.find("Overflow") != std::string::npos};
  EXPECT_EQ("", model::check_run(input, run.out, ending, test_texts()));
}

std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(byte(generator));
  }
  return bytes;
}

std::string without(std::string bytes, char removed, char replacement) {
  for (char& c : bytes) {
    c = c == removed ? replacement : c;
  }
  return bytes;
}

// Random numbers as answers, in CR LF lines now and then, with a continue
// answer of 1 nearly always and, rarely, an answer of random bytes: a run
// through many iterations, ended by a fault or the odd answer.
std::string random_answers(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  const auto below = [&](unsigned bound) { return static_cast<unsigned>(generator() % bound); };
  const auto chance = [&](unsigned in) { return below(in) == 0; };
  const auto digits = [&](std::string& text, unsigned most) {
    for (unsigned n = below(most); n > 0; --n) {
      text += static_cast<char>('0' + below(10));
    }
  };
  const auto number = [&] {
    std::string text = chance(4) ? "-" : "";
    text += static_cast<char>('1' + below(9));
    digits(text, 5);
    if (chance(2)) {
      text += '.';
      digits(text, 4);
    }
    if (chance(4)) {
      text += chance(2) ? "e-" : "e";
      digits(text, 3);
    }
    return text;
  };
  std::string input = number() + "\n" + number() + "\n";
  for (unsigned answer = 0; input.size() < size; ++answer) {
    if (chance(1000)) {
      input += without(random_bytes(below(100), below(1000000)), '\n', ' ');
    } else {
      input += answer % 4 == 3 ? "1" : number();
    }
    input += chance(4) ? "\r\n" : "\n";
  }
  return input;
}

const std::string worked_example =
    to_cp866(std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) + std::string(P5) +
             result_lines("107.571", "85.382", "11.277", "39.826", " 1.128", " 0.222") + std::string(P6));

TEST(Robustness, AnyInputEndsInAWellFormedDialogue) {
  struct Case {
    const char* name;
    std::string input;
    std::string stdin_path;  // instead of the pipe
    int status = -1;         // when the input decides it
    std::string out;         // the exact output, when the input decides it
  };
  const Case cases[] = {
      {"1 MB of random bytes", random_bytes(1 << 20, 1), "", -1, ""},
      {"1 MB of random bytes without the end-of-input byte", without(random_bytes(1 << 20, 2), '\x1A', '\x1B'), "", -1,
       ""},
      {"1 MB of random answers", random_answers(1 << 20, 8), "", -1, ""},
      {"a single 10 MB line without a line feed", std::string(10 << 20, '7'), "", 1,
       to_cp866(std::string(P1) + std::string(P2))},
      {"a single 10 MB line of random bytes", without(without(random_bytes(10 << 20, 4), '\n', ' '), '\x1A', ' '), "",
       -1, ""},
      {"NUL bytes end a number but not its answer",
       "10\0"
       "99\n450\0\n100\n1\0\0\n60\0"
       "7\n\0"
       "1\n"s,
       "", 0, worked_example},
      {"a NUL byte before the digits leaves no number: R1 is 0",
       "\0"
       "10\n450\n100\n1\n60\n0\n"s,
       "", 3, to_cp866(std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) + std::string(P5))},
      {"standard input an empty file", "", "/dev/null", 1, to_cp866(std::string(P1))},
      {"random answers after a UTF-8 byte order mark", "\xEF\xBB\xBF" + random_answers(1 << 16, 9), "", -1, ""},
      {"random bytes after a UTF-16 byte order mark", "\xFF\xFE" + random_bytes(1 << 16, 10), "", 2,
       to_cp866(std::string(P1))},
      {"random bytes after the other UTF-16 byte order mark", "\xFE\xFF" + random_bytes(1 << 16, 11), "", 2,
       to_cp866(std::string(P1))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.stdin_path = c.stdin_path;
    const RunResult run = run_coilcalc(c.input, options);
    expect_well_formed(c.input, run);
    if (c.status >= 0) {
      EXPECT_EQ(c.status, run.status);
      EXPECT_EQ(c.out, run.out);
    }
  }
}

// System-call faults injected by strace into the reads of the input file or
// the writes of the output file alone (-P), so that the loader's own calls
// are untouched.
class InjectedFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_strace()) {
      GTEST_SKIP() << "strace is not installed";
    }
    // More than one read's worth of answers, many writes' worth of output.
    input_ = worked_iterations(8000);
    ASSERT_GT(input_.size(), LineReader::capacity);
  }

  // Files of their own for each test, which ctest may run side by side.
  static std::string path(const std::string& name) { return per_test_path("coilcalc-robustness-", name); }

  // Runs on input from a file with output to a file, under strace when an
  // injection is given for the input or the output file.
  static RunResult run(const std::string& input, const std::string& read_fault, const std::string& write_fault) {
    const std::string in = path("in");
    const std::string out = path("out");
    std::ofstream(in, std::ios::binary | std::ios::trunc) << input;
    RunOptions options;
    options.stdin_path = in;
    options.stdout_path = out;
    if (!read_fault.empty() || !write_fault.empty()) {
      const bool reads = !read_fault.empty();
      options.prefix = {strace_path, "-qq",
                        "-o",        path("trace"),
                        "-e",        "signal=none",
                        "-e",        reads ? "trace=read" : "trace=write",
                        "-e",        "inject=" + (reads ? read_fault : write_fault),
                        "-P",        reads ? in : out};
    }
    RunResult result = run_coilcalc("", options);
    result.out = read_file(out);
    return result;
  }

  std::string input_;
};

TEST_F(InjectedFaults, InterruptedReadsAndWritesChangeNoByte) {
  const RunResult clean = run(input_, "", "");
  ASSERT_EQ(0, clean.status);
  const std::pair<std::string, std::string> faults[] = {{"read:error=EINTR:when=1+2", ""},
                                                        {"", "write:error=EINTR:when=1+2"}};
  for (const auto& [read_fault, write_fault] : faults) {
    SCOPED_TRACE(read_fault + write_fault);
    const RunResult faulted = run(input_, read_fault, write_fault);
    EXPECT_EQ(0, faulted.status);
    EXPECT_EQ("", faulted.err);
    EXPECT_TRUE(faulted.out == clean.out) << faulted.out.size() << " bytes written, " << clean.out.size() << " clean";
  }
}

TEST_F(InjectedFaults, ReadErrorIsEndOfInput) {
  struct Case {
    const char* fault;
    std::size_t bytes_read;  // before the error
  };
  const Case cases[] = {{"read:error=EIO:when=1", 0}, {"read:error=EIO:when=2", LineReader::capacity}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const std::string read = input_.substr(0, c.bytes_read);
    const RunResult clean = run(read, "", "");
    const RunResult faulted = run(input_, c.fault, "");
    EXPECT_EQ(clean.status, faulted.status);
    EXPECT_EQ("", faulted.err);
    EXPECT_TRUE(faulted.out == clean.out) << faulted.out.size() << " bytes written, " << clean.out.size() << " clean";
    expect_well_formed(read, faulted);
  }
}

TEST_F(InjectedFaults, FullDeviceIsReportedWithStatusOne) {
  const RunResult clean = run(input_, "", "");
  for (const char* fault : {"write:error=ENOSPC:when=1", "write:error=ENOSPC:when=3"}) {
    SCOPED_TRACE(fault);
    const RunResult faulted = run(input_, "", fault);
    EXPECT_EQ(1, faulted.status);
    EXPECT_EQ("coilcalc: write error on standard output: No space left on device\n", faulted.err);
    EXPECT_TRUE(clean.out.starts_with(faulted.out)) << faulted.out.size() << " bytes written";
  }
}

}  // namespace
}  // namespace coilcalc::testing
