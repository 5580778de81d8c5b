/*
 * Runs the program under test as a child process over pipes and collects its output, its ending
 * and its resource use. For a whole run, one poll loop feeds the input and drains both outputs
 * until all three pipe ends are closed, and only then is the child reaped. An interactive run
 * keeps its child between calls, so that a test can alternate sending and reading before it closes
 * the input and waits. Both start the command that program_command gives, which the environment
 * can replace.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace coilcalc::testing {
namespace {

std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  return words;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// The pointers lead into the strings of `words`, which must stay alive and unchanged until the
// exec. The null at the end is how exec finds the end of the array.
std::vector<char*> exec_array(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (auto& word : words) {
    pointers.push_back(word.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> program_command() {
  // An empty variable counts as unset. Otherwise its value is split at white space, without any
  // quoting.
  if (const char* under_test = std::getenv("COILCALC_UNDER_TEST"); under_test != nullptr && *under_test != 0) {
    return split_words(under_test);
  }
  return {COILCALC_BINARY};
}

Build build_under_test() {
  const std::string first = program_command().front();
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const std::string name = first.substr(first.find_last_of('/') + 1);
  if (name == "node" || name == "nodejs") {
    return Build::node;
  }
  if (name == "wine" || name == "wine64") {
    return Build::windows;
  }
  return Build::native;
}

RunResult run_coilcalc(std::string_view input, const RunOptions& options) {
  std::vector<std::string> command = options.prefix;
  for (auto& word : program_command()) {
    command.push_back(word);
  }
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  // The child tries argv[0] as a path first and then along PATH, so a bare `node` works too. If
  // neither starts, it exits with 127.
  std::vector<char*> argv = exec_array(command);

  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    env_strings.emplace_back(*e);
  }
  if (!options.prefix.empty()) {
    // LeakSanitizer cannot work under ptrace; a sanitizer build's traced
    // child would fail at exit.
    env_strings.emplace_back("ASAN_OPTIONS=detect_leaks=0");
  }
  for (const auto& extra : options.environment) {
    env_strings.push_back(extra);
  }
  std::vector<char*> envp = exec_array(env_strings);

  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec leaves the program only its dup2 copies. If it inherited the write end of its
  // own input pipe, it would never see the end of its input.
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
    return {};
  }
  // Writes until the pipe refuses more. The filler stays ahead of the program's own output, so it
  // also ends up in result.out.
  if (options.stdout_full_at_start) {
    set_nonblocking(out_pipe[1]);
    const std::string filler(4096, 'x');
    while (::write(out_pipe[1], filler.data(), filler.size()) > 0) {
    }
  }
  const pid_t pid = ::fork();
  // An ignored signal stays ignored across exec, so the disposition is set here either way instead
  // of being inherited from the test runner.
  if (pid == 0) {
    ::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    if (options.close_stdin) {
      ::close(STDIN_FILENO);
    } else if (!options.stdin_path.empty()) {
      const int fd = ::open(options.stdin_path.c_str(), O_RDONLY);
      ::dup2(fd, STDIN_FILENO);
    } else {
      ::dup2(in_pipe[0], STDIN_FILENO);
      // The flag belongs to the open pipe end and survives exec. The parent's write end is
      // separate and gets its own flag below.
      if (options.nonblocking_stdin) {
        set_nonblocking(STDIN_FILENO);
      }
    }
    if (options.close_stdout) {
      ::close(STDOUT_FILENO);
    } else if (!options.stdout_path.empty()) {
      const int fd = ::open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, STDOUT_FILENO);
    } else {
      ::dup2(out_pipe[1], STDOUT_FILENO);
      if (options.nonblocking_stdout) {
        set_nonblocking(STDOUT_FILENO);
      }
    }
    if (!options.stderr_path.empty()) {
      const int fd = ::open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, STDERR_FILENO);
    } else {
      ::dup2(err_pipe[1], STDERR_FILENO);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  // Feed the input and drain both outputs at once, so that neither side can
  // block the other on a full pipe.
  const auto old_sigpipe = ::signal(SIGPIPE, SIG_IGN);
  int to_child = in_pipe[1];
  int from_out = out_pipe[0];
  int from_err = err_pipe[0];
  // A blocking write of a large input could stall after poll reported room, while the child itself
  // waits for its full output pipe to be drained.
  set_nonblocking(to_child);
  std::size_t written = 0;
  if (input.empty() || options.close_stdin || !options.stdin_path.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  RunResult result;
  char chunk[65536];
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(options.time_limit_ms);
  const auto first_output_read = start + std::chrono::milliseconds(options.stdout_read_delay_ms);
  auto next_input = start;  // when the next piece of input may go
  bool killed = false;
  while (to_child >= 0 || from_out >= 0 || from_err >= 0) {
    // Sleep until a stream is ready, or until the next of the times above.
    const auto now = Clock::now();
    // The maximum stands for no appointed time and becomes poll's endless timeout of -1.
    auto wake = Clock::time_point::max();
    const bool feeding = to_child >= 0 && now >= next_input;
    const bool reading_out = from_out >= 0 && now >= first_output_read;
    if (to_child >= 0 && !feeding) {
      wake = std::min(wake, next_input);
    }
    if (from_out >= 0 && !reading_out) {
      wake = std::min(wake, first_output_read);
    }
    if (options.time_limit_ms > 0 && !killed) {
      if (now >= deadline) {
        // Out of time: the pipes close with the child.
        ::kill(pid, SIGKILL);
        // Keeps the deadline from firing again while the loop drains what is left in the pipes.
        // The result then shows SIGKILL as its signal.
        killed = true;
        continue;
      }
      wake = std::min(wake, deadline);
    }
    // Rounded up: 0.4 ms cut down to 0 would make the loop spin until the time came.
    const int timeout_ms = wake == Clock::time_point::max()
                               ? -1
                               : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wake - now).count());
    // poll skips negative descriptors. A stream whose time has not come is masked this way, since
    // otherwise its readiness would wake the loop at once, over and over.
    pollfd fds[3] = {
        {feeding ? to_child : -1, POLLOUT, 0}, {reading_out ? from_out : -1, POLLIN, 0}, {from_err, POLLIN, 0}};
    const int ready = ::poll(fds, 3, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    if (feeding && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      std::size_t piece = input.size() - written;
      // With pieces of 7 bytes and a pause of 20 ms, an input of 16 bytes goes as 7, 7 and 2, if
      // the pipe takes each piece whole.
      if (options.input_piece > 0) {
        piece = std::min(piece, options.input_piece);
        next_input = Clock::now() + std::chrono::milliseconds(options.input_pause_ms);
      }
      const ssize_t n = ::write(to_child, input.data() + written, piece);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
      // EAGAIN leaves the rest for a later round. Other errors, such as EPIPE from a child that
      // has left, end the feeding without failing the run.
      if ((n < 0 && errno != EAGAIN) || written == input.size()) {
        ::close(to_child);
        to_child = -1;
      }
    }
    if (reading_out && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(from_out, chunk, sizeof chunk);
      if (n > 0) {
        result.out.append(chunk, static_cast<std::size_t>(n));
      }
      // A limit of 10 closes the pipe once at least 10 bytes are in, though one read may bring
      // many more. The child's next write then meets a broken pipe. A negative limit never closes
      // early.
      if (n == 0 || (options.close_stdout_after >= 0 &&
                     result.out.size() >= static_cast<std::size_t>(options.close_stdout_after))) {
        ::close(from_out);
        from_out = -1;
      }
    }
    if (from_err >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = ::read(from_err, chunk, sizeof chunk);
      if (n > 0) {
        result.err.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0) {
        ::close(from_err);
        from_err = -1;
      }
    }
  }
  // The usage comes from reaping this one child, so earlier runs in the same test do not count
  // towards it.
  int wait_status = 0;
  rusage usage{};
  ::wait4(pid, &wait_status, 0, &usage);
  result.max_rss_kb = usage.ru_maxrss;
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  result.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  ::signal(SIGPIPE, old_sigpipe);
  // Just one of status and signal is set here; the other keeps its initial value.
  if (WIFEXITED(wait_status)) {
    result.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    result.signal = WTERMSIG(wait_status);
  }
  return result;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Two resistances open the input, then each pass takes three values and a 1 to go on or a 0 to
// stop. For 3 iterations that makes 2 + 3 x 4 = 14 lines.
std::string worked_iterations(int iterations) {
  std::string input = "10\n450\n";
  for (int i = 1; i < iterations; ++i) {
    input += "100\n1\n60\n1\n";
  }
  return input + "100\n1\n60\n0\n";
}

// Must be called from within a running test, since current_test_info() is null outside one.
std::string per_test_path(std::string_view prefix, std::string_view name) {
  return ::testing::TempDir() + std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "." + std::string(name);
}

bool have_strace() { return ::access(strace_path, X_OK) == 0; }

}  // namespace coilcalc::testing

namespace coilcalc::testing {

// Standard error is not redirected, so the child's messages go where the test's own do.
InteractiveRun::InteractiveRun() {
  std::vector<std::string> command = program_command();
  std::vector<char*> argv = exec_array(command);
  int in_pipe[2];
  int out_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in_pipe[0], STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  to_child_ = in_pipe[1];
  from_child_ = out_pipe[0];
}

InteractiveRun::~InteractiveRun() {
  close_input();
  if (from_child_ >= 0) {
    ::close(from_child_);
  }
  // wait() sets pid_ to -1, so a child already reaped is not signalled here, when its number may
  // belong to another process.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Matches the end of everything read since the start, not just of the new bytes. The timeout
// applies to each wait for more output, not to the whole call. On a timeout or the end of output
// it returns what it has, so the caller must compare.
std::string InteractiveRun::read_until(std::string_view expected, int timeout_ms) {
  char chunk[4096];
  while (!std::string_view(seen_).ends_with(expected)) {
    pollfd fd{from_child_, POLLIN, 0};
    if (::poll(&fd, 1, timeout_ms) <= 0) {
      break;
    }
    const ssize_t n = ::read(from_child_, chunk, sizeof chunk);
    if (n <= 0) {
      break;
    }
    seen_.append(chunk, static_cast<std::size_t>(n));
  }
  return seen_;
}

// A pipe may take only part of the bytes, so the rest is sent again. A failed write drops what is
// left without a report.
void InteractiveRun::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(to_child_, bytes.data(), bytes.size());
    if (n <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Gives the child its end of input. The -1 makes a second call, such as the destructor's, do
// nothing.
void InteractiveRun::close_input() {
  if (to_child_ >= 0) {
    ::close(to_child_);
    to_child_ = -1;
  }
}

// Waits without a time limit, so a child still expecting input needs close_input() first. Death by
// a signal gives -1.
int InteractiveRun::wait() {
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace coilcalc::testing
