// Running the built coilcalc as a child process with real pipes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace coilcalc::testing {

struct RunResult {
  std::string out;         // standard output, unless it went to a file
  std::string err;         // standard error
  int status = -1;         // exit status, or -1 when ended by a signal
  int signal = 0;          // the ending signal, if any
  long max_rss_kb = 0;     // the child's peak resident set, in KiB
  double cpu_seconds = 0;  // the child's user and system time
};

struct RunOptions {
  // Where standard output goes instead of the pipe, e.g. "/dev/full" or a
  // file to read back afterwards.
  std::string stdout_path;
  // Standard error goes there instead of the pipe, e.g. "/dev/full".
  std::string stderr_path;
  // Standard input from this file instead of the pipe.
  std::string stdin_path;
  // Start the child with standard input closed instead of a pipe.
  bool close_stdin = false;
  // Start the child with standard output closed.
  bool close_stdout = false;
  // Close the read end of the stdout pipe after this many bytes (-1: never).
  long close_stdout_after = -1;
  // Start the child with SIGPIPE ignored, so that writing to a closed pipe
  // fails with EPIPE instead of ending it.
  bool ignore_sigpipe = false;
  // Start the child with its standard input or output pipe non-blocking, as
  // a parent sharing the pipe's file description may have made it.
  bool nonblocking_stdin = false;
  bool nonblocking_stdout = false;
  // Start the child with its standard output pipe full, so that a
  // non-blocking one refuses its first write; the bytes that filled it come
  // first in `out`.
  bool stdout_full_at_start = false;
  // Feed the input this many bytes at a time, with a pause after each piece
  // (0: all of it as fast as the child takes it).
  std::size_t input_piece = 0;
  int input_pause_ms = 0;
  // Read nothing of standard output for this long after the start.
  int stdout_read_delay_ms = 0;
  // Extra environment entries, NAME=value.
  std::vector<std::string> environment;
  // Words to put in front of the program (strace, ...).
  std::vector<std::string> prefix;
  // The program's arguments.
  std::vector<std::string> arguments;
  // A child still running after this many milliseconds is killed (0: never),
  // so that a run that hangs fails instead of blocking the suite.
  int time_limit_ms = 0;
};

// The program under test: COILCALC_BINARY from the build, or the command in
// the environment variable COILCALC_UNDER_TEST (split at spaces, e.g. an
// emulator and a cross-built binary).
std::vector<std::string> program_command();

// Which build that command runs, as its first word tells: the node runner
// (node), the Windows build (wine), or else a Linux build, natively or under
// an emulator.
enum class Build { native, node, windows };
Build build_under_test();

RunResult run_coilcalc(std::string_view input, const RunOptions& options = {});

// The words as the null-terminated array of pointers that exec takes; valid
// while the words live.
std::vector<char*> exec_array(std::vector<std::string>& words);

std::string read_file(const std::string& path);

// R1 and R2 of the worked example, then this many of its iterations, the
// last one answered with 0 at the continue prompt: 362 bytes of output each.
std::string worked_iterations(int iterations);

// A file in the test folder of its own for the running test, which ctest
// may run beside others: prefix, the test's name, "." and the name.
std::string per_test_path(std::string_view prefix, std::string_view name);

// strace, for the tests that inject faults into system calls or count them;
// they are skipped where it is not installed.
inline constexpr const char* strace_path = "/usr/bin/strace";
bool have_strace();

}  // namespace coilcalc::testing

namespace coilcalc::testing {

// A child driven one answer at a time, the way another program drives it
// through pipes.
class InteractiveRun {
 public:
  InteractiveRun();
  ~InteractiveRun();
  InteractiveRun(const InteractiveRun&) = delete;
  InteractiveRun& operator=(const InteractiveRun&) = delete;

  // Reads standard output until it ends with `expected` or the timeout
  // passes; returns everything read so far.
  std::string read_until(std::string_view expected, int timeout_ms = 5000);
  void send(std::string_view bytes);
  void close_input();
  // Waits for the end and returns the exit status.
  int wait();

 private:
  int pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string seen_;
};

}  // namespace coilcalc::testing
