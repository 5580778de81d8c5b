// Standard streams that fail, refuse or stall, through whichever build runs
// the tests (COILCALC_UNDER_TEST): a write that makes no progress, no
// standard output, a full device, a reader that leaves early with SIGPIPE at
// its default and ignored, and pipes that a parent made non-blocking, fed
// slowly or read late. Output that cannot be delivered is never a status of
// 0 where the build can see it; a stream that is only slow loses nothing and
// costs no CPU while it waits.

#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cp866.h"
#include "process.h"

namespace coilcalc::testing {
namespace {

using namespace text;

// What a build does: its exit status or the signal that ended it, and its
// standard error, exactly.
struct Outcome {
  int status = 0;
  int signal = 0;
  std::string err;
};

std::string write_error(const char* reason) {
  return std::string("coilcalc: write error on standard output: ") + reason + "\n";
}

const Outcome done{0, 0, ""};
const Outcome killed_by_sigpipe{-1, SIGPIPE, ""};
const Outcome broken_pipe{1, 0, write_error("Broken pipe")};

std::string temporary(const std::string& name) { return per_test_path("coilcalc-stream-faults-", name); }

struct Case {
  const char* name;
  std::string input;
  RunOptions options;
  // What each build does; none where the case does not apply to it.
  std::optional<Outcome> native, node, windows;
  // Standard output holds all that a run on blocking pipes writes.
  bool whole_output = false;
  // The case waits for a slow stream: it may take no more CPU than a run on
  // blocking pipes.
  bool waits = false;
};

// The case with standard output closed: `>&-`.
RunOptions closed_stdout() {
  RunOptions options;
  options.close_stdout = true;
  return options;
}

RunOptions full_device() {
  RunOptions options;
  options.stdout_path = "/dev/full";
  return options;
}

// A reader that takes 10 bytes and leaves, as `| head -c 10` does.
RunOptions reader_leaving(bool ignore_sigpipe) {
  RunOptions options;
  options.close_stdout_after = 10;
  options.ignore_sigpipe = ignore_sigpipe;
  return options;
}

RunOptions slow_nonblocking_stdin() {
  RunOptions options;
  options.nonblocking_stdin = true;
  options.input_piece = 7;
  options.input_pause_ms = 20;
  return options;
}

RunOptions late_nonblocking_stdout() {
  RunOptions options;
  options.nonblocking_stdout = true;
  options.stdout_read_delay_ms = 1000;
  return options;
}

// Writes that return 0 from the first one on to the file where standard
// output or standard error (`stream`) goes.
RunOptions writes_returning_zero(std::string RunOptions::*stream, const std::string& path) {
  RunOptions options;
  options.*stream = path;
  options.prefix = {strace_path,   "-qq", "-o",          "/dev/null", "-e",
                    "signal=none", "-e",  "trace=write", "-e",        "inject=write:retval=0:when=1+",
                    "-P",          path};
  return options;
}

// Standard output a non-blocking pipe, full when the program starts, so
// that its first write is refused with EAGAIN; every write from the second
// on returns 0. A run that took the 0 for another refusal would wait for
// ever.
RunOptions refused_then_writes_returning_zero() {
  RunOptions options;
  options.nonblocking_stdout = true;
  options.stdout_full_at_start = true;
  options.stdout_read_delay_ms = 100;
  options.prefix = {strace_path,   "-qq", "-o",          "/dev/null", "-e",
                    "signal=none", "-e",  "trace=write", "-e",        "inject=write:retval=0:when=2+"};
  options.time_limit_ms = 10000;
  return options;
}

const std::optional<Outcome>& expected_of(const Case& c) {
  switch (build_under_test()) {
    case Build::node:
      return c.node;
    case Build::windows:
      return c.windows;
    case Build::native:
      break;
  }
  return c.native;
}

TEST(StreamFaults, EachBuildDeliversAllOrSaysItCouldNot) {
  const std::string fault_input = "10\n0\n100\n1\n60\n";  // R2 = 0: "Divide by 0"
  const std::string large = worked_iterations(30000);     // 10 MB of output
  const std::string small = worked_iterations(3);
  const Case cases[] = {
      // strace injects into the system calls of the process it starts: the
      // native build's own. Node and wine write through their own calls.
      // The first: on standard error from the fault stop's first line on,
      // after its flush of standard output.
      {"writes returning 0 from the fault message on: the stop still ends the run", fault_input,
       writes_returning_zero(&RunOptions::stderr_path, temporary("err")), Outcome{3, 0, ""}, std::nullopt,
       std::nullopt},
      {"writes returning 0 on standard output: a write error", small,
       writes_returning_zero(&RunOptions::stdout_path, temporary("out")),
       Outcome{1, 0, write_error("Input/output error")}, std::nullopt, std::nullopt},
      // Standard error's writes return 0 as well: the status tells.
      {"a write refused with EAGAIN, then writes returning 0: a write error", small,
       refused_then_writes_returning_zero(), Outcome{1, 0, ""}, std::nullopt, std::nullopt},
      // Node opens a closed standard descriptor on /dev/null before any
      // script runs: the program cannot tell.
      {"standard output closed", small, closed_stdout(), Outcome{1, 0, write_error("Bad file descriptor")}, done,
       Outcome{1, 0, write_error("Bad file descriptor")}},
      {"standard output a full device", small, full_device(), Outcome{1, 0, write_error("No space left on device")},
       Outcome{1, 0, write_error("No space left on device")}, Outcome{1, 0, write_error("No space left on device")}},
      // Node ignores SIGPIPE, and Windows has none: a write error there.
      {"a reader leaving early, SIGPIPE at its default", large, reader_leaving(false), killed_by_sigpipe, broken_pipe,
       broken_pipe},
      {"a reader leaving early, SIGPIPE ignored", large, reader_leaving(true), broken_pipe, broken_pipe, broken_pipe},
      {"non-blocking standard input fed slowly", worked_iterations(4), slow_nonblocking_stdin(), done, done, done, true,
       true},
      {"non-blocking standard output read a second late", large, late_nonblocking_stdout(), done, done, done, true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Outcome>& expected = expected_of(c);
    if (!expected) {
      continue;
    }
    if (!c.options.prefix.empty() && !have_strace()) {
      std::printf("skipped without strace: %s\n", c.name);
      continue;
    }
    RunOptions options = c.options;
    if (options.time_limit_ms == 0) {
      options.time_limit_ms = 60000;  // a run that hangs fails instead of blocking the suite
    }
    const RunResult run = run_coilcalc(c.input, options);
    EXPECT_EQ(expected->status, run.status);
    EXPECT_EQ(expected->signal, run.signal);
    if (!options.stderr_path.empty()) {
      EXPECT_EQ(expected->err, read_file(options.stderr_path));
    } else {
      EXPECT_EQ(expected->err, run.err);
    }
    if (c.whole_output || c.waits) {
      const RunResult clean = run_coilcalc(c.input);
      ASSERT_EQ(0, clean.status);
      if (c.whole_output) {
        EXPECT_EQ(clean.out.size(), run.out.size());
        EXPECT_TRUE(clean.out == run.out);
      }
      if (c.waits) {
        // A run that polled in a loop would spend the whole wait, a second.
        EXPECT_LT(run.cpu_seconds, clean.cpu_seconds + 0.3) << run.cpu_seconds << " s against " << clean.cpu_seconds;
      }
    }
  }
}

}  // namespace
}  // namespace coilcalc::testing
