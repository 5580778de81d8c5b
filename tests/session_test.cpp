// Whole sessions through real pipes: the bytes of the dialogue, the input
// conventions and end of input (stream_faults_test.cpp has the output
// that cannot be delivered).

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "cp866.h"
#include "process.h"

namespace coilcalc::testing {
namespace {

using namespace text;

const std::string worked_example = result_lines("107.571", "85.382", "11.277", "39.826", " 1.128", " 0.222");

std::string cp866(const std::string& utf8) { return to_cp866(utf8); }

std::string first_two_prompts() { return std::string(P1) + std::string(P2); }
std::string one_iteration() { return std::string(P3) + std::string(P4) + std::string(P5); }

TEST(Session, MultiIterationSessionMatchesByteForByte) {
  const RunResult run = run_coilcalc("10\n450\n100\n1\n60\n1\n50\n0.5\n45\n65537\n-\n1\n60\n0\n");
  const std::string expected =
      first_two_prompts() + one_iteration() + worked_example + std::string(P6) +                                      //
      one_iteration() + result_lines("54.761", "86.298", " 5.839", "52.733", " 0.584", " 0.111") + std::string(P6) +  //
      one_iteration() + result_lines("10.000", "30.000", "10.000", "30.000", " 1.000", "-0.000") + std::string(P6);
  EXPECT_EQ(cp866(expected), run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(0, run.status);
}

TEST(Session, InputConventions) {
  struct Case {
    const char* name;
    std::string input;
  };
  const Case cases[] = {
      {"plain", "10\n450\n100\n1\n60\n0\n"},
      {"carriage returns dropped wherever they stand", "1\r0\r\n450\r\n\r100\n1\r\n60\r\n0\r\n"},
      {"last line without a line feed", "10\n450\n100\n1\n60\n0"},
      {"byte 1A ends the input, the bytes before it still answer",
       "10\n450\n100\n1\n60\n0\x1A"
       "1\n100\n"},
      {"over-long answers keep 79 bytes, the rest of the line is dropped",
       "10" + std::string(498, ' ') + "99\n450\n100e+" + std::string(74, '0') + "1\n1\n60\n0\n"},
      {"unit letters after the number", "10 \x8E\xAC\n450\n100\x82\n1\x80\n60 \xA3\xE0\xA0\xA4\n0\n"},
      {"a UTF-8 byte order mark before the first answer is skipped",
       "\xEF\xBB\xBF"
       "10\n450\n100\n1\n60\n0\n"},
  };
  const std::string expected = cp866(first_two_prompts() + one_iteration() + worked_example + std::string(P6));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_coilcalc(c.input);
    EXPECT_EQ(expected, run.out);
    EXPECT_EQ(0, run.status);
  }
}

// What PowerShell 5.1's ">" writes: no answer can be read from it, and the
// run says so at its first read, after the first prompt.
TEST(Session, UTF16AnswersStopAtTheFirstReadWithStatusTwo) {
  const struct {
    const char* name;
    std::string input;
    const char* order;
  } cases[] = {
      {"little-endian",
       std::string("\xFF\xFE"
                   "1\0"
                   "0\0\n\0",
                   8),
       "little-endian"},
      {"big-endian",
       std::string("\xFE\xFF\0"
                   "1\0"
                   "0\0\n",
                   8),
       "big-endian"},
      {"the mark alone", "\xFF\xFE", "little-endian"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = run_coilcalc(c.input);
    EXPECT_EQ(cp866(std::string(P1)), run.out);
    EXPECT_EQ(std::string("coilcalc: the answers are in UTF-16 (") + c.order +
                  "), which it cannot read; save them as plain ASCII or code page 866 (in PowerShell: Set-Content "
                  "-Encoding Oem answers.txt)\n",
              run.err);
    EXPECT_EQ(2, run.status);
  }
}

// The command line: --help and --version answer and end; any other argument
// is a usage error; the answers are never read.
TEST(Session, ArgumentsHelpVersionAndNothingElse) {
  const struct {
    std::vector<std::string> arguments;
    std::string out_start;  // code page 866 bytes
    std::string err;
    int status;
  } cases[] = {
      {{"--help"}, cp866("Использование: coilcalc [--help | --version]\n\nРасчёт цепи: R1"), "", 0},
      {{"--version"}, "coilcalc 1.0.0\n", "", 0},
      {{"answers.txt"},
       "",
       "coilcalc: unknown argument 'answers.txt': the program takes --help or --version; answers come on standard "
       "input (coilcalc < answers.txt)\n",
       2},
      {{"--help", "--version"},
       "",
       "coilcalc: unknown argument '--version': the program takes --help or --version; answers come on standard "
       "input (coilcalc < answers.txt)\n",
       2},
      {{"-h"},
       "",
       "coilcalc: unknown argument '-h': the program takes --help or --version; answers come on standard input "
       "(coilcalc < answers.txt)\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    RunOptions options;
    options.arguments = c.arguments;
    const RunResult run = run_coilcalc("10\n450\n100\n1\n60\n0\n", options);
    EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
    if (c.out_start.empty() || c.arguments[0] == "--version") {
      EXPECT_EQ(c.out_start, run.out);
    }
    EXPECT_EQ(c.err, run.err);
    EXPECT_EQ(c.status, run.status);
  }
}

TEST(Session, CoilVoltagesThatRoundTwicePrintTheExtendedFormatsBytes) {
  // Each voltage scales to within 2^-64 of the midpoint between two doubles;
  // rounded once, or at more than 64 bits first, its current through R2
  // prints one unit more in the last digit.
  struct Case {
    const char* voltage;
    std::string lines;
  };
  const Case cases[] = {
      {"479526.745499999990",
       result_lines("5274799.201", "90.000", "4795272.455", "90.000", "479527.246", "479526.745")},
      {"204142877434358939e5", result_lines("224557165177794793046016.000", "90.000", "204142877434358918021120.000",
                                            "90.000", "20414287743435891802112.000", "20414287743435891802112.000")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.voltage);
    const RunResult run = run_coilcalc("10\n1\n" + std::string(c.voltage) + "\n1\n60\n0\n");
    EXPECT_EQ(cp866(first_two_prompts() + one_iteration() + c.lines + std::string(P6)), run.out);
    EXPECT_EQ(0, run.status);
  }
}

// A result printed with all its digits shows the last bits of the sine and
// cosine: with correctly rounded ones the input voltage of this session is
// 32356926579508238118425722880 (the C library here gives ...242516472233984).
TEST(Session, HugeResultsPrintTheCorrectlyRoundedSineAndCosine) {
  const RunResult run = run_coilcalc("1e28\n450\n100\n3.16119\n647.7018707454843\n0\n");
  const std::string expected = first_two_prompts() + one_iteration() +
                               result_lines("32356926579508238118425722880.000", "-21.453",
                                            "32356926579508242516472233984.000", "-21.453", " 3.236", " 0.222") +
                               std::string(P6);
  EXPECT_EQ(cp866(expected), run.out);
  EXPECT_EQ(0, run.status);
}

TEST(Session, LongLineLeaksNothingIntoTheNextAnswer) {
  // 500 characters of a voltage: the 79 kept are spaces, so it is 0, and the
  // digits after them are not read as the current.
  const RunResult run = run_coilcalc("10\n450\n" + std::string(79, ' ') + std::string(421, '7') + "\n1\n60\n0\n");
  const std::string expected = first_two_prompts() + one_iteration() +
                               result_lines("10.000", "30.000", "10.000", "30.000", " 1.000", " 0.000") +
                               std::string(P6);
  EXPECT_EQ(cp866(expected), run.out);
  EXPECT_EQ(0, run.status);
}

TEST(Session, EndOfInputEndsAtOnceWithoutReusingAnswers) {
  struct Case {
    const char* input;
    std::string out;  // UTF-8
    int status;
  };
  const std::string p = first_two_prompts();
  const Case cases[] = {
      {"", std::string(P1), 1},
      {"10", p, 1},
      {"10\n", p, 1},
      {"10\n450\n", p + std::string(P3), 1},
      {"10\n450\n100\n", p + std::string(P3) + std::string(P4), 1},
      {"10\n450\n100\n1\n", p + one_iteration(), 1},
      {"10\n450\n100\n1\n60\n", p + one_iteration() + worked_example + std::string(P6), 0},
      {"10\n450\n100\n1\n60\n1\n", p + one_iteration() + worked_example + std::string(P6) + std::string(P3), 1},
      {"10\n450\n\x1A"
       "100\n1\n60\n0\n",
       p + std::string(P3), 1},
      {"10\n\r", p, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const RunResult run = run_coilcalc(c.input);
    EXPECT_EQ(cp866(c.out), run.out);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(c.status, run.status);
  }
}

TEST(Session, ClosedStandardInputIsEndOfInput) {
  RunOptions options;
  options.close_stdin = true;
  const RunResult run = run_coilcalc("", options);
  EXPECT_EQ(cp866(std::string(P1)), run.out);
  EXPECT_EQ(1, run.status);
}

TEST(Session, ContinueAnswers) {
  struct Case {
    const char* answer;
    bool continues;
  };
  const Case cases[] = {{"1", true},    {"  1", true},   {"+1", true},     {"01", true},  {"1.5", true},
                        {"1 да", true}, {"65537", true}, {"-65535", true}, {"", false},   {"0", false},
                        {"2", false},   {"-1", false},   {"да", false},    {"+ 1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // A continuing answer goes straight back to P3, and the input then ends.
    const RunResult run = run_coilcalc("10\n450\n100\n1\n60\n" + cp866(c.answer) + "\n");
    std::string expected = first_two_prompts() + one_iteration() + worked_example + std::string(P6);
    if (c.continues) {
      expected += P3;
    }
    EXPECT_EQ(cp866(expected), run.out);
    EXPECT_EQ(c.continues ? 1 : 0, run.status);
  }
}

TEST(Session, EachPromptIsOutBeforeItsAnswerIsAwaited) {
  InteractiveRun run;
  std::string expected = cp866(std::string(P1));
  EXPECT_EQ(expected, run.read_until(expected));
  const char* answers[] = {"10\n", "450\n", "100\n", "1\n"};
  const std::string_view prompts[] = {P2, P3, P4, P5};
  for (int i = 0; i < 4; ++i) {
    run.send(answers[i]);
    expected += cp866(std::string(prompts[i]));
    EXPECT_EQ(expected, run.read_until(expected));
  }
  run.send("60\n");
  expected += cp866(worked_example + std::string(P6));
  EXPECT_EQ(expected, run.read_until(expected));
  run.send("0\n");
  EXPECT_EQ(0, run.wait());
}

// The coil answers of iteration i of a long session, varied so that no two
// neighbouring iterations print the same bytes.
std::string coil_answers(int i) {
  return std::to_string(50 + i % 97) + "\n" + std::to_string(1 + i % 13) + "." + std::to_string(i % 7) + "\n" +
         std::to_string(i % 89) + "\n";
}

TEST(Session, MegabytesThroughTheFullBufferMatchTheSameSessionRunInPieces) {
  // Several MB of output, which go out through a full buffer many times,
  // against the same iterations run in sessions short enough never to fill
  // it, each without its first two prompts.
  constexpr int iterations = 16000;
  constexpr int per_piece = 100;
  const std::string head = cp866(first_two_prompts());
  std::string session = "10\n450\n";
  std::string expected = head;
  for (int first = 0; first < iterations; first += per_piece) {
    std::string piece = "10\n450\n";
    for (int i = first; i < first + per_piece; ++i) {
      const std::string answers = coil_answers(i) + (i + 1 < iterations ? "1\n" : "0\n");
      session += answers;
      piece += i + 1 < first + per_piece ? answers : coil_answers(i) + "0\n";
    }
    const RunResult run = run_coilcalc(piece);
    ASSERT_EQ(0, run.status);
    ASSERT_LT(run.out.size(), std::size_t{64} * 1024);
    ASSERT_TRUE(run.out.starts_with(head));
    expected += run.out.substr(head.size());
  }
  ASSERT_GT(expected.size(), std::size_t{5} << 20);
  const RunResult run = run_coilcalc(session);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  ASSERT_EQ(expected.size(), run.out.size());
  const auto differ = std::mismatch(expected.begin(), expected.end(), run.out.begin());
  EXPECT_TRUE(differ.first == expected.end()) << "first difference at byte " << (differ.first - expected.begin());
}

// A file of answers for a batch run; the text is not kept in this process,
// whose memory a forked child starts out with.
std::string batch_file(int iterations) {
  const std::string path = ::testing::TempDir() + "coilcalc-batch-" + std::to_string(iterations) + ".in";
  std::ofstream(path, std::ios::binary) << worked_iterations(iterations);
  return path;
}

TEST(Session, BatchRunMemoryStaysFlat) {
#ifdef COILCALC_SANITIZED
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine grow with the run";
#endif
  RunOptions few;
  few.stdin_path = batch_file(10000);
  few.stdout_path = "/dev/null";
  RunOptions many = few;
  many.stdin_path = batch_file(1000000);
  std::vector<long> small;
  std::vector<long> large;
  for (int i = 0; i < 3; ++i) {
    const RunResult a = run_coilcalc("", few);
    const RunResult b = run_coilcalc("", many);
    ASSERT_EQ(0, a.status);
    ASSERT_EQ(0, b.status);
    small.push_back(a.max_rss_kb);
    large.push_back(b.max_rss_kb);
  }
  std::sort(small.begin(), small.end());
  std::sort(large.begin(), large.end());
  EXPECT_LE(large[1], small[1] + 256) << "median peak RSS in KiB: " << small[1] << " for 10,000 iterations, "
                                      << large[1] << " for 1,000,000";
}

TEST(Session, BatchRunWritesLargeBlocks) {
  if (!have_strace()) {
    GTEST_SKIP() << "strace is not installed";
  }
  const std::string trace = ::testing::TempDir() + "coilcalc-writes.trace";
  RunOptions options;
  options.stdout_path = ::testing::TempDir() + "coilcalc-batch.out";
  options.prefix = {strace_path, "-e", "trace=write", "-e", "signal=none", "-qq", "-o", trace};
  options.stdin_path = batch_file(100000);
  const RunResult run = run_coilcalc("", options);
  ASSERT_EQ(0, run.status);
  const std::string calls = read_file(trace);
  std::size_t writes = 0;
  for (std::size_t at = calls.find("write(1,"); at != std::string::npos; at = calls.find("write(1,", at + 1)) {
    ++writes;
  }
  const std::size_t bytes = read_file(options.stdout_path).size();
  ASSERT_GT(writes, 0U);
  EXPECT_GE(bytes / writes, 16U * 1024U) << bytes << " bytes in " << writes << " writes";
}

}  // namespace
}  // namespace coilcalc::testing
