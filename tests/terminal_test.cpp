// coilcalc on a real pseudo-terminal: the texts in the terminal's character
// set, line editing with a history for each question and no completion on
// Tab, the end of input ending the prompt's line, a non-blocking terminal,
// signals and Ctrl-Z at a prompt, with the line editor and the plain reader,
// which libraries lacking one of the editor's entry points leave in place;
// and the code page 866 bytes whenever standard output is not the terminal.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/platform_libedit.h"
#include "cp866.h"
#include "process.h"
#include "texts/iconv_texts.h"
#include "texts/texts.h"

namespace coilcalc::testing {
namespace {

using namespace text;

const std::string worked_example = result_lines("107.571", "85.382", "11.277", "39.826", " 1.128", " 0.222");

// Line editing needs a program built with the editor and the editor's
// library at run time; without either the plain reader runs and there is
// nothing to edit with. Only the native build has an editor.
bool line_editor_present() {
  static const bool present = [] {
    if (COILCALC_LINE_EDITOR_BUILT == 0 || build_under_test() != Build::native) {
      return false;
    }
    void* const library = ::dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      return false;
    }
    ::dlclose(library);
    return true;
  }();
  return present;
}

// How answers are read on the terminal: by the line editor, or as typed, by
// the plain reader, which a build without the editor has, and any build
// where a library without the editor's entry points stands in for libedit
// (COILCALC_NO_LINE_EDITOR_DIR holds one).
enum class Reader { editor, plain };

const char* name_of(Reader reader) { return reader == Reader::editor ? "the line editor" : "the plain reader"; }

// The readers the build under test has on a terminal.
std::vector<Reader> readers() {
  if (line_editor_present()) {
    return {Reader::editor, Reader::plain};
  }
  return {Reader::plain};
}

struct PtyOptions {
  std::string lang = "C.UTF-8";
  Reader reader = Reader::editor;  // where the build has the editor
  bool stdout_to_pipe = false;     // standard output on a pipe instead
  std::string directory{};         // the working directory, if not this one
  // A folder first on the library path, holding a libedit.so.2 of the test's
  // own, where the plain reader is chosen: one other than
  // COILCALC_NO_LINE_EDITOR_DIR.
  std::string library_dir{};
  // The terminal's file description non-blocking, as a parent sharing it
  // may have made it.
  bool nonblocking = false;
  int ignored_signal = 0;  // started with this signal ignored
  // Started by a shell of a few lines with job control: the program in a
  // foreground process group of its own, which the terminal's Ctrl-Z stops
  // (a session leader's group is orphaned, and a stop signal left to its
  // default does not stop it). When the program stops, the shell writes
  // "[stopped: modes back]" or "[stopped: modes raw]" on the terminal and
  // continues it, as `fg` does; it ends with the program's status, or 128
  // and the signal.
  bool job_control = false;
  std::vector<std::string> arguments{};  // the program's
};

// Plays the shell of PtyOptions::job_control in the child; never returns.
[[noreturn]] void run_under_job_control(std::vector<char*>& argv) {
  const pid_t program = ::fork();
  if (program == 0) {
    ::setpgid(0, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::setpgid(program, program);
  ::signal(SIGTTOU, SIG_IGN);  // the shell sets the foreground from the background
  ::tcsetpgrp(STDIN_FILENO, program);
  for (;;) {
    int status = 0;
    if (::waitpid(program, &status, WUNTRACED) < 0) {
      ::_exit(126);
    }
    if (WIFSTOPPED(status)) {
      termios modes{};
      ::tcgetattr(STDIN_FILENO, &modes);
      const bool back = (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
      const std::string note = back ? "[stopped: modes back]\n" : "[stopped: modes raw]\n";
      static_cast<void>(::write(STDOUT_FILENO, note.data(), note.size()));
      ::kill(-program, SIGCONT);
      continue;
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
}

// The program on the slave side of a pseudo-terminal, with a locale of our
// choosing; optionally with standard output on a pipe instead, or in a
// working directory of our choosing.
class PtyRun {
 public:
  explicit PtyRun(const PtyOptions& options = {})
      : editing_(options.reader == Reader::editor && line_editor_present() && !options.stdout_to_pipe) {
    int out_pipe[2] = {-1, -1};
    if (options.stdout_to_pipe && ::pipe(out_pipe) != 0) {
      return;
    }
    std::vector<std::string> command = program_command();
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    // Opened first, so that its modes are known before the program starts.
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
      return;
    }
    ::tcgetattr(master_, &initial_modes_);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(master_);
      if (::login_tty(slave) != 0) {
        ::_exit(126);
      }
      // A test run started in the background of a shell ignores Ctrl-C and
      // SIGQUIT, under nohup SIGHUP too, and an ignored or blocked signal
      // stays so across exec: the program starts with every signal at its
      // default and none blocked, as when a user starts it from a shell.
      for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        ::signal(signal_number, SIG_DFL);
      }
      sigset_t none;
      ::sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (options.ignored_signal != 0) {
        ::signal(options.ignored_signal, SIG_IGN);
      }
      const rlimit no_core{0, 0};  // the signals that dump core leave none here
      ::setrlimit(RLIMIT_CORE, &no_core);
      for (const char* name : {"LC_ALL", "LC_CTYPE", "LANGUAGE", "EDITRC", "INPUTRC"}) {
        ::unsetenv(name);
      }
      ::setenv("LANG", options.lang.c_str(), 1);
      ::setenv("TERM", "xterm", 1);
      ::setenv("HOME", ::testing::TempDir().c_str(), 1);  // no editrc of the user's
      if (options.reader == Reader::plain) {
        ::setenv("LD_LIBRARY_PATH",
                 options.library_dir.empty() ? COILCALC_NO_LINE_EDITOR_DIR : options.library_dir.c_str(), 1);
      }
      if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) {
        ::_exit(126);
      }
      if (options.nonblocking) {
        // Standard input, output and error share the one description.
        ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
      }
      if (options.stdout_to_pipe) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
      }
      std::vector<char*> argv = exec_array(command);
      if (options.job_control) {
        run_under_job_control(argv);
      }
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(slave);
    if (options.stdout_to_pipe) {
      ::close(out_pipe[1]);
      pipe_ = out_pipe[0];
    }
  }
  ~PtyRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
    if (pipe_ >= 0) {
      ::close(pipe_);
    }
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads the terminal until `expected` has appeared after what earlier
  // calls found; carriage returns of the terminal's line ends are dropped.
  bool wait_for(const std::string& expected) {
    while (screen_.find(expected, found_) == std::string::npos) {
      if (!read_some(master_, screen_, true)) {
        return false;
      }
    }
    found_ = screen_.find(expected, found_) + expected.size();
    return true;
  }
  // Types keys for the line editor. The editor shows its prompt before it
  // puts the terminal into raw mode, and a Ctrl-D that arrives in between is
  // taken by the terminal's line discipline instead: wait for raw mode. The
  // plain reader leaves the terminal as it is.
  void answer(const std::string& keys) {
    if (editing_) {
      wait_for_raw_mode();
    }
    type(keys);
  }
  void wait_for_raw_mode() { wait_for_modes_without(ICANON, "raw mode"); }
  // The line editor's mode for the key after a Ctrl-V: without the
  // terminal's signal keys. The plain reader's terminal quotes by itself.
  void wait_for_quoting_mode() {
    if (editing_) {
      wait_for_modes_without(ISIG, "the mode that quotes a key");
    }
  }
  void wait_for_modes_without(tcflag_t flag, const char* mode) {
    termios modes{};
    for (int waited_ms = 0; waited_ms < 10000; ++waited_ms) {
      if (::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & flag) == 0) {
        return;
      }
      ::usleep(1000);
    }
    ADD_FAILURE() << "the line editor did not put the terminal into " << mode;
  }
  // The terminal's modes when the program started, and now.
  const termios& initial_modes() const { return initial_modes_; }
  termios modes() {
    termios now{};
    EXPECT_EQ(0, ::tcgetattr(master_, &now));
    return now;
  }
  void set_modes(const termios& modes) { EXPECT_EQ(0, ::tcsetattr(master_, TCSANOW, &modes)); }
  // Whether the terminal echoes and reads whole lines, as a shell needs it.
  bool modes_as_a_shell_needs() {
    termios modes{};
    return ::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
  }
  void send_signal(int signal_number) { ::kill(pid_, signal_number); }
  // A new size of the terminal, as a window's resize sets it: the program
  // gets SIGWINCH.
  void resize(unsigned short columns, unsigned short rows) {
    const winsize size{rows, columns, 0, 0};
    EXPECT_EQ(0, ::ioctl(master_, TIOCSWINSZ, &size));
  }
  void type(const std::string& keys) {
    EXPECT_EQ(static_cast<ssize_t>(keys.size()), ::write(master_, keys.data(), keys.size()));
  }
  std::string piped_output() {
    std::string out;
    while (read_some(pipe_, out, false)) {
    }
    return out;
  }
  // Waits for the end, reading the rest of the screen so that the program
  // never blocks on the terminal; a program still running after 20 s is
  // killed and counts as a failure. Returns the exit status, or -1 after a
  // signal.
  int wait() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        termios modes{};
        ::tcgetattr(master_, &modes);
        ADD_FAILURE() << "the program did not end; canonical mode " << ((modes.c_lflag & ICANON) != 0)
                      << "; the screen:\n"
                      << screen_;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        if (read_some(master_, screen_, true)) {
          continue;
        }
        // The program has closed its side and is on its way out: the
        // terminal answers at once now, so the wait for its end sleeps.
        ::usleep(1000);
      }
    }
    // What the program wrote just before it ended may still wait in the
    // terminal: the slave side is closed, so this reads it and then stops.
    while (read_some(master_, screen_, true)) {
    }
    pid_ = -1;
    signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The signal that ended the program, after wait().
  int ending_signal() const { return signal_; }
  const std::string& screen() const { return screen_; }

 private:
  static bool read_some(int fd, std::string& into, bool drop_cr) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) {
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) {
      return false;  // EIO once the slave side is closed
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (!drop_cr || chunk[i] != '\r') {
        into += chunk[i];
      }
    }
    return true;
  }

  bool editing_;
  termios initial_modes_{};
  pid_t pid_ = -1;
  int master_ = -1;
  int pipe_ = -1;
  int signal_ = 0;
  std::string screen_;
  std::size_t found_ = 0;
};

// The UTF-8 text in another character set, converted by iconv here.
std::string in_charset(const std::string& utf8, const char* charset) {
  const iconv_t converter = ::iconv_open(charset, "UTF-8");
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = out.data();
  std::size_t out_left = out.size();
  ::iconv(converter, &in, &in_left, &to, &out_left);
  ::iconv_close(converter);
  out.resize(out.size() - out_left);
  return out;
}

bool locale_installed(const char* name) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  const bool installed = std::setlocale(LC_CTYPE, name) != nullptr;
  std::setlocale(LC_CTYPE, saved.c_str());
  return installed;
}

// Answers each prompt once it is on the screen, and checks the result lines.
void run_worked_example(PtyRun& run, const char* charset = "UTF-8") {
  const std::pair<std::string_view, const char*> steps[] = {
      {P1, "10\r"}, {P2, "450\r"}, {P3, "100\r"}, {P4, "1\r"}, {P5, "60\r"}};
  for (const auto& [prompt, answer] : steps) {
    ASSERT_TRUE(run.wait_for(in_charset(std::string(prompt), charset))) << run.screen();
    run.answer(answer);
  }
  ASSERT_TRUE(run.wait_for(in_charset(worked_example, charset))) << run.screen();
  ASSERT_TRUE(run.wait_for(in_charset(std::string(P6), charset))) << run.screen();
}

TEST(Terminal, TextsArriveInUtf8) {
  for (const char* lang : {"C.UTF-8", "C", "POSIX"}) {
    SCOPED_TRACE(lang);
    PtyRun run({.lang = lang});
    run_worked_example(run);
    run.answer("0\r");
    EXPECT_EQ(0, run.wait());
  }
}

// The texts and the notices in the locale's set, on the native build by the
// C library's conversions, on the node runner by its own tables: the same
// bytes.
TEST(Terminal, TextsFollowTheLocalesCharacterSet) {
  struct Case {
    const char* lang;
    const char* charset;  // what the terminal should receive
    std::string notice;   // for "100 V", in that set
  };
  const std::string unread = " не прочитано.\n";
  const Case cases[] = {
      {"ru_RU.KOI8-R", "KOI8-R", in_charset("Прочитано 100: ", "KOI8-R") + "<<V>>" + in_charset(unread, "KOI8-R")},
      {"en_US.ISO-8859-1", "UTF-8", "Прочитано 100: «V»" + unread},  // no Cyrillic letters in that set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    if (!locale_installed(c.lang)) {
      GTEST_SKIP() << c.lang << " is not installed (localedef makes it)";
    }
    PtyRun run({.lang = c.lang});
    run_worked_example(run, c.charset);
    run.answer("1\r");
    ASSERT_TRUE(run.wait_for(in_charset(std::string(P3), c.charset))) << run.screen();
    run.answer("100 V\r");
    ASSERT_TRUE(run.wait_for("100 V\n" + c.notice + in_charset(std::string(P4), c.charset))) << run.screen();
    run.answer("\x04");
    EXPECT_EQ(1, run.wait());
  }
}

TEST(Terminal, HelpComesInTheTerminalsCharacterSet) {
  PtyRun run({.arguments = {"--help"}});
  EXPECT_EQ(0, run.wait());
  EXPECT_TRUE(run.screen().starts_with("Использование: coilcalc [--help | --version]\n")) << run.screen();
  EXPECT_TRUE(run.screen().ends_with("Подробно: man coilcalc (в Windows: coilcalc.ru.txt).\n")) << run.screen();
}

TEST(Terminal, PipedOutputStaysCodePage866) {
  PtyRun run({.stdout_to_pipe = true});
  for (const char* answer : {"10\r", "450\r", "100\r", "1\r", "60\r", "0\r"}) {
    run.type(answer);
  }
  const std::string expected = to_cp866(std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) +
                                        std::string(P5) + worked_example + std::string(P6));
  EXPECT_EQ(expected, run.piped_output());
  EXPECT_EQ(0, run.wait());
}

// A person at the terminal hears on standard error what an answer was read
// as, before the next prompt (for the angle, before the result lines), and
// after the fault stop's two lines why it stopped; standard output is the
// same bytes as without them, on a pipe too.
TEST(Terminal, NoticesSayWhatTheAnswersWereReadAsAndWhyARunStopped) {
  struct Case {
    const char* name;
    std::vector<const char*> answers;  // to P1, P2, ...
    std::string words;                 // what follows the last answer's line
    int status;
  };
  const std::string stop = "Floating point error: Divide by 0.\nAbnormal program termination\n";
  const Case cases[] = {
      {"a decimal comma",
       {"10", "450", "100", "1,5"},
       "Прочитано 1: запятая заканчивает число, с точкой было бы 1.5.\n" + std::string(P5),
       1},
      {"an empty answer", {"10", "450", "100", "1", ""}, "Прочитано 0: ответ пуст.\nНапряжение на входе цепи", 0},
      {"text left unread", {"10 Ohm"}, "Прочитано 10: «Ohm» не прочитано.\n" + std::string(P2), 1},
      {"a zero R2",
       {"10", "0", "100", "1", "60"},
       stop + "Деление на ноль на шаге 1: Ir = Iк·sin(90° − φ) + Uк/R2.\n"
              "Операция: 100 / 0; значения шага: Iк = 1, φ = 60, Uк = 100, R2 = 0.\n"
              "Измените ответ: R2.\n",
       3},
      {"a zero current, an empty answer",
       {"10", "450", "100", "", "60"},
       stop + "Деление на ноль на шаге 5: f2 = arctg(Ir/Ia).\n",
       3},
      {"a zero R1",
       {"0", "450", "100", "1", "60"},
       stop + "Деление на ноль на шаге 10: fs = arctg(Ur/Ua).\n"
              "Операция: 100 / 0; значения шага: Ur = 100, Ua = 0.\n"
              "Измените ответ: R1.\n",
       3},
      {"an overflow",
       {"2e4932"},
       "Переполнение: число больше наибольшего 80-битного (около 1.19e4932), консоль остановится сразу после этого "
       "ответа.\nFloating point error: Overflow.\nAbnormal program termination\n"
       "Переполнение при чтении ответа: R1. Число больше наибольшего 80-битного (около 1.19e4932), в котором "
       "консоль переводит ответ.\nИзмените ответ: R1.\n",
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run;
    const std::string_view prompts[] = {P1, P2, P3, P4, P5};
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      ASSERT_TRUE(run.wait_for(std::string(prompts[i]))) << run.screen();
      run.answer(std::string(c.answers[i]) + "\r");
    }
    ASSERT_TRUE(run.wait_for(std::string(c.answers.back()) + "\n" + c.words)) << run.screen();
    if (c.status != 3) {
      run.answer("\x04");
    }
    EXPECT_EQ(c.status, run.wait());
  }
  SCOPED_TRACE("standard output on a pipe");
  PtyRun run({.stdout_to_pipe = true});
  for (const char* answer : {"10\r", "450\r", "100\r", "1,5\r", "60\r", "0\r"}) {
    run.type(answer);
  }
  EXPECT_EQ(to_cp866(std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) + std::string(P5) +
                     worked_example + std::string(P6)),
            run.piped_output());
  EXPECT_EQ(0, run.wait());
  EXPECT_NE(std::string::npos, run.screen().find("Прочитано 1: запятая заканчивает число, с точкой было бы 1.5.\n"))
      << run.screen();
}

constexpr const char* up = "\x1b[A";
constexpr const char* down = "\x1b[B";

std::string keys(std::initializer_list<const char*> pieces) {
  std::string typed;
  for (const char* piece : pieces) {
    typed += piece;
  }
  return typed + "\r";
}

TEST(Terminal, EachQuestionRecallsItsOwnAnswers) {
  if (!line_editor_present()) {
    GTEST_SKIP() << "no line editor: built without it, or libedit.so.2 is not installed";
  }
  struct Iteration {
    const char* name;
    std::string voltage, current, angle;  // the keys typed at each prompt
    std::string results;
  };
  const Iteration iterations[] = {
      {"typed: 100, 1, 60", "100\r", "1\r", "60\r", worked_example},
      {"the previous voltage and angle, one key each: 100, 2, 60", keys({up}), "2\r", keys({up}),
       result_lines("113.551", "81.226", "21.199", "35.209", " 2.120", " 0.222")},
      {"two steps back at the current: 50, 1, 30", "50\r", keys({up, up}), "30\r",
       result_lines("59.980", "85.218", "10.976", "62.901", " 1.098", " 0.111")},
      {"the down arrow goes back to the newer answer: 50, 1, 45", "50\r", keys({up, up, down}), "45\r",
       result_lines("58.610", "83.071", "10.814", "49.166", " 1.081", " 0.111")},
      // Voltages 100, 100, 50, 50 and angles 60, 60, 30, 45 were answered;
      // a repeated answer is kept once.
      {"repeats kept once: 100, 1, 30", keys({up, up}), "1\r", keys({up, up}),
       result_lines("110.995", "87.418", "11.976", "65.323", " 1.198", " 0.222")},
  };
  PtyRun run;
  ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
  run.answer("10\r");
  ASSERT_TRUE(run.wait_for(std::string(P2))) << run.screen();
  run.answer("450\r");
  for (const auto& iteration : iterations) {
    SCOPED_TRACE(iteration.name);
    const std::pair<std::string_view, const std::string&> steps[] = {
        {P3, iteration.voltage}, {P4, iteration.current}, {P5, iteration.angle}};
    for (const auto& [prompt, typed] : steps) {
      ASSERT_TRUE(run.wait_for(std::string(prompt))) << run.screen();
      run.answer(typed);
    }
    ASSERT_TRUE(run.wait_for(iteration.results)) << run.screen();
    ASSERT_TRUE(run.wait_for(std::string(P6))) << run.screen();
    run.answer("1\r");
  }
  ASSERT_TRUE(run.wait_for(std::string(P3))) << run.screen();
  run.answer("\x04");
  EXPECT_EQ(1, run.wait());
}

TEST(Terminal, TabCompletesNothing) {
  if (!line_editor_present()) {
    GTEST_SKIP() << "no line editor: built without it, or libedit.so.2 is not installed";
  }
  // A folder whose file names would make answers: a word, and a number that
  // would change R2 from 45 to 450.5.
  const std::string folder = ::testing::TempDir() + "coilcalc-tab-" + std::to_string(::getpid());
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  for (const char* name : {"tie-resistance.txt", "450.5"}) {
    std::ofstream(folder + "/" + name) << "";
  }
  {
    PtyRun run({.directory = folder});
    const std::pair<std::string_view, const char*> steps[] = {
        {P1, "10\r"}, {P2, "45\t\r"}, {P3, "100\r"}, {P4, "1\r"}, {P5, "60\r"}};
    for (const auto& [prompt, typed] : steps) {
      ASSERT_TRUE(run.wait_for(std::string(prompt))) << run.screen();
      run.answer(typed);
    }
    EXPECT_TRUE(run.wait_for(result_lines("127.517", "86.106", "28.567", "72.352", " 2.857", " 2.222")))
        << run.screen();
    ASSERT_TRUE(run.wait_for(std::string(P6))) << run.screen();
    run.answer("ti\t\r");
    EXPECT_EQ(0, run.wait());
    EXPECT_EQ(std::string::npos, run.screen().find("resistance")) << run.screen();
    EXPECT_EQ(std::string::npos, run.screen().find("450.5")) << run.screen();
  }
  for (const char* name : {"tie-resistance.txt", "450.5"}) {
    std::remove((folder + "/" + name).c_str());
  }
  ::rmdir(folder.c_str());
}

TEST(Terminal, CtrlCInterruptsAtAPrompt) {
  PtyRun run;
  ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
  run.answer("12\x03");
  EXPECT_EQ(-1, run.wait());
  EXPECT_EQ(SIGINT, run.ending_signal());
}

TEST(Terminal, EndOfInputAtAPromptEndsItsLine) {
  // The input ends at a prompt: the prompt's line then ends, so that the
  // shell's next prompt starts on a line of its own. With standard output on
  // a pipe nothing more is written.
  enum class Ending {
    ctrl_d,           // where the line is empty
    one_and_byte_1a,  // 1, then Ctrl-V Ctrl-Z: the byte 1A, which ends the input
  };
  struct Case {
    const char* name;
    std::size_t prompt;  // where the input ends, counted from 0 at P1
    Ending ending;
    std::string screen_end;  // how the screen ends, control characters' echoes left out
    int status;
  };
  const Case cases[] = {
      {"Ctrl-D at the R1 prompt", 0, Ending::ctrl_d, std::string(P1) + "\n", 1},
      {"Ctrl-D at the continue question", 5, Ending::ctrl_d, std::string(P6) + "\n", 0},
      // The 1 is still an answer, to go on; the next prompt finds the input
      // ended.
      {"1 and the byte 1A at the continue question", 5, Ending::one_and_byte_1a,
       std::string(P6) + "1\n" + std::string(P3) + "\n", 1},
  };
  const std::string_view prompts[] = {P1, P2, P3, P4, P5, P6};
  const char* const answers[] = {"10\r", "450\r", "100\r", "1\r", "60\r"};
  for (const Reader reader : readers()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + name_of(reader));
      PtyRun run({.reader = reader});
      for (std::size_t i = 0; i < c.prompt; ++i) {
        ASSERT_TRUE(run.wait_for(std::string(prompts[i]))) << run.screen();
        run.answer(answers[i]);
      }
      ASSERT_TRUE(run.wait_for(std::string(prompts[c.prompt]))) << run.screen();
      if (c.ending == Ending::ctrl_d) {
        run.answer("\x04");
      } else {
        run.answer("1\x16");
        // The editor takes the next key as it is once it has read the
        // Ctrl-V, in a mode without the terminal's signal keys; before, the
        // Ctrl-Z would suspend it.
        run.wait_for_quoting_mode();
        run.type("\x1a\r");
      }
      EXPECT_EQ(c.status, run.wait());
      std::string screen = run.screen();
      for (const char* echo : {"^\b", "^Z", "^D"}) {
        for (std::size_t at = screen.find(echo); at != std::string::npos; at = screen.find(echo)) {
          screen.erase(at, std::strlen(echo));
        }
      }
      EXPECT_TRUE(screen.ends_with(c.screen_end)) << screen;
    }
  }
  SCOPED_TRACE("standard output on a pipe");
  PtyRun run({.stdout_to_pipe = true});
  run.type("\x04");
  EXPECT_EQ(to_cp866(std::string(P1)), run.piped_output());
  EXPECT_EQ(1, run.wait());
}

TEST(Terminal, NonBlockingTerminalIsWaitedOn) {
  // A parent left the terminal's description non-blocking: each read and
  // write waits until the terminal is ready, and the answers, typed a key
  // at a time, give the screen of a blocking terminal.
  for (const Reader reader : readers()) {
    SCOPED_TRACE(name_of(reader));
    std::string screens[2];
    for (const bool nonblocking : {false, true}) {
      PtyRun run({.reader = reader, .nonblocking = nonblocking});
      const std::pair<std::string_view, const char*> steps[] = {{P1, "10\r"}, {P2, "450\r"}, {P3, "100\r"},
                                                                {P4, "1\r"},  {P5, "60\r"},  {P6, "0\r"}};
      for (const auto& [prompt, keys] : steps) {
        ASSERT_TRUE(run.wait_for(std::string(prompt))) << run.screen();
        for (const char* key = keys; *key != '\0'; ++key) {
          run.answer(std::string(1, *key));
          ::usleep(5000);
        }
      }
      EXPECT_EQ(0, run.wait());
      screens[nonblocking ? 1 : 0] = run.screen();
    }
    EXPECT_NE(std::string::npos, screens[1].find(worked_example)) << screens[1];
    EXPECT_EQ(screens[0], screens[1]);
  }
}

TEST(Terminal, SignalAtAPromptRestoresTheTerminalAndEndsTheRun) {
  if (build_under_test() != Build::native) {
    GTEST_SKIP() << "only the native build changes the terminal's modes";
  }
  // Every signal that ends a process by default: those the line editor
  // handles itself (SIGINT, SIGQUIT, SIGTERM, SIGHUP) and all the others.
  std::vector<int> signals = {SIGINT,    SIGQUIT, SIGTERM, SIGHUP,  SIGALRM,   SIGUSR1,  SIGUSR2,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,     SIGPWR,   SIGSYS,
                              SIGTRAP,   SIGABRT, SIGILL,  SIGPIPE, SIGSTKFLT, SIGRTMIN, SIGRTMAX};
#ifndef COILCALC_SANITIZED
  // A sanitizer's handler takes these; the program leaves a handler in place.
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
  for (const Reader reader : readers()) {
    for (const int signal_number : signals) {
      SCOPED_TRACE(std::string(::strsignal(signal_number)) + ", " + name_of(reader));
      PtyRun run({.reader = reader});
      ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
      if (reader == Reader::editor) {
        run.wait_for_raw_mode();
      }
      run.send_signal(signal_number);
      EXPECT_EQ(-1, run.wait());
      EXPECT_EQ(signal_number, run.ending_signal());
      EXPECT_TRUE(run.modes_as_a_shell_needs());
    }
  }
}

TEST(Terminal, SignalPutsBackAModeChangedInOneFieldAlone) {
  if (!line_editor_present()) {
    GTEST_SKIP() << "no line editor: the plain reader changes no modes, and puts none back";
  }
  // The editor's raw mode changes several fields at once; here the modes
  // differ from those the program found in one flag of one field, in place
  // of raw mode, when a signal that the editor leaves alone comes.
  struct Change {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t flag;
  };
  const Change changes[] = {
      {"input modes: carriage return to line feed", &termios::c_iflag, ICRNL},
      {"output modes: post-processing", &termios::c_oflag, OPOST},
      {"control modes: two stop bits", &termios::c_cflag, CSTOPB},
      {"local modes: echo", &termios::c_lflag, ECHO},
  };
  const std::pair<const char*, tcflag_t termios::*> fields[] = {{"c_iflag", &termios::c_iflag},
                                                                {"c_oflag", &termios::c_oflag},
                                                                {"c_cflag", &termios::c_cflag},
                                                                {"c_lflag", &termios::c_lflag}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    PtyRun run;
    ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
    run.wait_for_raw_mode();
    termios changed = run.initial_modes();
    changed.*c.field ^= c.flag;
    run.set_modes(changed);
    ASSERT_EQ(changed.*c.field, run.modes().*c.field) << "the terminal did not take the change";
    run.send_signal(SIGUSR1);
    EXPECT_EQ(-1, run.wait());
    EXPECT_EQ(SIGUSR1, run.ending_signal());
    const termios now = run.modes();
    for (const auto& [name, field] : fields) {
      EXPECT_EQ(run.initial_modes().*field, now.*field) << name;
    }
  }
}

// A libedit.so.2 that lacks one of the entry points the program takes from
// it, one for each (COILCALC_LACKING_EDITORS_DIR): the program reads the
// terminal with the plain reader, as where the library is missing. The
// stand-ins' entry points end the run if they are called.
TEST(Terminal, ALibraryLackingAnEntryPointLeavesThePlainReader) {
  if (COILCALC_LINE_EDITOR_BUILT == 0 || build_under_test() != Build::native) {
    GTEST_SKIP() << "only the native build with the editor loads a library";
  }
  for (const char* entry : {"readline", "add_history", "clear_history", "rl_completion_entry_function", "rl_instream",
                            "rl_outstream", "rl_catch_signals"}) {
    SCOPED_TRACE(std::string("without ") + entry);
    PtyRun run(
        {.reader = Reader::plain, .library_dir = std::string(COILCALC_LACKING_EDITORS_DIR) + "/without-" + entry});
    run_worked_example(run);
    run.answer("0\r");
    EXPECT_EQ(0, run.wait());
  }
}

TEST(Terminal, SignalIgnoredAtTheStartStaysIgnored) {
  if (build_under_test() == Build::node) {
    GTEST_SKIP() << "node sets every signal to its default action when it starts";
  }
  for (const Reader reader : readers()) {
    for (const int signal_number : {SIGUSR2, SIGALRM}) {
      SCOPED_TRACE(std::string(::strsignal(signal_number)) + ", " + name_of(reader));
      PtyRun run({.reader = reader, .ignored_signal = signal_number});
      ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
      run.answer("10");
      run.send_signal(signal_number);
      run.answer("\r");
      ASSERT_TRUE(run.wait_for(std::string(P2))) << run.screen();
      run.answer("\x04");
      EXPECT_EQ(1, run.wait());
    }
  }
}

// The rest of the worked example once R1 is in: the run ends with status 0,
// and its result lines show that R1 was read as 10.
void answer_the_worked_example_after_r1(PtyRun& run) {
  const std::pair<std::string_view, const char*> steps[] = {
      {P2, "450\r"}, {P3, "100\r"}, {P4, "1\r"}, {P5, "60\r"}, {P6, "0\r"}};
  for (const auto& [prompt, keys] : steps) {
    ASSERT_TRUE(run.wait_for(std::string(prompt))) << run.screen();
    run.answer(keys);
  }
  EXPECT_EQ(0, run.wait());
  EXPECT_NE(std::string::npos, run.screen().find(worked_example)) << run.screen();
}

// Ctrl-Z in the middle of an answer. Under a shell with job control the
// run stops with the terminal as the shell needs it and goes on when
// continued, the editor showing its prompt and the answer typed so far
// again. Where no shell does job control (the program a session leader, as
// under `script -qc` or an IDE's console) the stop is dropped and the run
// goes on at once, the answer typed so far kept. (The plain reader's
// terminal drops a line half typed at the Ctrl-Z itself: it is typed after.)
TEST(Terminal, CtrlZKeepsTheSessionWithAndWithoutJobControl) {
  for (const bool job_control : {true, false}) {
    for (const Reader reader : readers()) {
      SCOPED_TRACE(std::string(name_of(reader)) + (job_control ? ", job control" : ", no job control"));
      PtyRun run({.reader = reader, .job_control = job_control});
      ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
      const bool editing = reader == Reader::editor;
      if (editing) {
        run.answer("1");
        ASSERT_TRUE(run.wait_for("1")) << run.screen();
      }
      run.answer("\x1a");
      if (job_control) {
        ASSERT_TRUE(run.wait_for("[stopped: modes back]\n")) << run.screen();
        if (editing) {
          ASSERT_TRUE(run.wait_for(std::string(P1) + "1")) << run.screen();
        }
      } else if (editing) {
        // The editor still reads in its own mode: the stop never came.
        ::usleep(100000);
        run.wait_for_raw_mode();
      }
      run.answer(editing ? "0\r" : "10\r");
      // R1 is 10: the answer typed before the Ctrl-Z and after it.
      answer_the_worked_example_after_r1(run);
    }
  }
}

// A resize of the window at a prompt keeps the prompt and the answer typed
// so far, and the run goes on.
TEST(Terminal, AResizeAtAPromptKeepsTheAnswerTyped) {
  for (const Reader reader : readers()) {
    SCOPED_TRACE(name_of(reader));
    PtyRun run({.reader = reader});
    ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
    run.answer("1");
    ASSERT_TRUE(run.wait_for("1")) << run.screen();
    run.resize(60, 20);
    ::usleep(100000);
    run.resize(120, 40);
    ::usleep(100000);
    run.answer("0\r");
    // R1 is 10: the answer typed before the resizes and after them.
    answer_the_worked_example_after_r1(run);
  }
}

#if COILCALC_LINE_EDITOR_BUILT
// The name call's stand-in: /dev/null by a path of name_length bytes, with
// as many slashes in front as it takes, or ERANGE, as ttyname_r gives it
// where the path and its NUL do not fit.
std::size_t name_length = 0;
int long_name_of_dev_null(int /*fd*/, char* name, std::size_t size) {
  const std::string path = std::string(name_length - 8, '/') + "dev/null";
  if (path.size() + 1 > size) {
    return ERANGE;
  }
  std::memcpy(name, path.c_str(), path.size() + 1);
  return 0;
}

int no_name(int /*fd*/, char* /*name*/, std::size_t /*size*/) { return ENOTTY; }

// The line editor's terminal opened again by its name, which may be as long
// as any path that open takes: otherwise a non-blocking terminal reached by
// a longer path is read through the shared description, and the editor
// takes the first read it refuses for the end of the input.
TEST(TerminalName, AnyPathThatOpenTakesReopensTheTerminal) {
  for (const std::size_t length : {std::size_t{9}, std::size_t{255}, std::size_t{256}, std::size_t{PATH_MAX - 1}}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    name_length = length;
    std::FILE* const stream = platform::reopen_terminal(STDOUT_FILENO, "w", O_WRONLY, long_name_of_dev_null);
    EXPECT_NE(nullptr, stream);
    if (stream != nullptr) {
      std::fclose(stream);
    }
  }
  EXPECT_EQ(nullptr, platform::reopen_terminal(STDOUT_FILENO, "w", O_WRONLY, no_name));
}
#endif

TEST(TerminalTexts, ConvertIntoSetsThatHoldCyrillic) {
  TextStorage utf8_storage{};
  TextStorage koi8_storage{};
  TextStorage unused{};
  const auto utf8 = texts_in_charset("UTF-8", utf8_storage);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(P1, utf8->prompts[ask_r1]);
  EXPECT_EQ(P4, utf8->prompts[ask_coil_current]);
  EXPECT_EQ(" А, c фазой 90 град\n", utf8->l3[1]);

  const auto koi8 = texts_in_charset("KOI8-R", koi8_storage);
  ASSERT_TRUE(koi8.has_value());
  EXPECT_EQ("\xF0\xCF\xD6\xC1\xCC\xD5\xCA\xD3\xD4\xC1 ", koi8->prompts[ask_r1].substr(0, 11));  // Пожалуйста

  const auto cp866 = texts_in_charset("CP866", unused);
  ASSERT_TRUE(cp866.has_value());
  EXPECT_EQ(cp866_texts().prompts[ask_continue], cp866->prompts[ask_continue]);

  EXPECT_FALSE(texts_in_charset("ISO-8859-1", unused).has_value());  // no Cyrillic letters
  EXPECT_FALSE(texts_in_charset("ANSI_X3.4-1968", unused).has_value());
  EXPECT_FALSE(texts_in_charset("no such set", unused).has_value());
}

// The words for a person on a terminal whose locale is not UTF-8, as a
// KOI8-R locale would get them, which this machine may lack: the Russian
// letters in the set's bytes, the characters it lacks approximated or '?'.
TEST(TerminalTexts, WordsConvertIntoSetsThatHoldCyrillic) {
  ASSERT_TRUE(charset_shows_words("KOI8-R"));
  std::array<char, 64> out{};
  const auto words = [&](std::string_view utf8) {
    return std::string(out.data(), words_into_charset("KOI8-R", utf8, out.data(), out.size()));
  };
  EXPECT_EQ("\xF0\xD2\xCF\xDE\xC9\xD4\xC1\xCE\xCF 1.5.\n", words("Прочитано 1.5.\n"));
  const std::string lacking = words("φ = 60");
  EXPECT_EQ(" = 60", lacking.substr(lacking.size() - 5)) << lacking;  // φ is not KOI8-R's
  EXPECT_FALSE(charset_shows_words("ISO-8859-1"));                    // no Cyrillic letters
  EXPECT_FALSE(charset_shows_words("no such set"));
  EXPECT_EQ(0U, words_into_charset("no such set", "Ж", out.data(), out.size()));
}

}  // namespace
}  // namespace coilcalc::testing
