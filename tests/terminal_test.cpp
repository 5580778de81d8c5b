// coilcalc on a real pseudo-terminal: the texts in the terminal's character
// set, line editing with a history for each question and no completion on
// Tab, end of input by Ctrl-D; and the code page 866 bytes whenever standard
// output is not the terminal.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cp866.h"
#include "process.h"
#include "texts/texts.h"

namespace coilcalc::testing {
namespace {

using namespace text;

const std::string worked_example = result_lines("107.571", "85.382", "11.277", "39.826", " 1.128", " 0.222");

// Line editing needs a program built with the editor and the editor's
// library at run time; without either the plain reader runs and there is
// nothing to edit with.
bool line_editor_present() {
  static const bool present = [] {
    if (COILCALC_LINE_EDITOR_BUILT == 0) {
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

// The program on the slave side of a pseudo-terminal, with a locale of our
// choosing; optionally with standard output on a pipe instead, or in a
// working directory of our choosing.
class PtyRun {
 public:
  explicit PtyRun(const std::string& lang, bool stdout_to_pipe = false, const std::string& directory = "") {
    int out_pipe[2] = {-1, -1};
    if (stdout_to_pipe && ::pipe(out_pipe) != 0) {
      return;
    }
    std::vector<std::string> command = program_command();
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      // A test run started in the background of a shell ignores Ctrl-C, and
      // an ignored signal stays ignored across exec: the program gets the
      // terminal's own handling, as when a user starts it.
      ::signal(SIGINT, SIG_DFL);
      for (const char* name : {"LC_ALL", "LC_CTYPE", "LANGUAGE", "EDITRC", "INPUTRC"}) {
        ::unsetenv(name);
      }
      ::setenv("LANG", lang.c_str(), 1);
      ::setenv("TERM", "xterm", 1);
      ::setenv("HOME", ::testing::TempDir().c_str(), 1);  // no editrc of the user's
      if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
        ::_exit(126);
      }
      if (stdout_to_pipe) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
      }
      std::vector<char*> argv = exec_array(command);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    if (stdout_to_pipe) {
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
    termios modes{};
    for (int waited_ms = 0; line_editor_present() && waited_ms < 10000; ++waited_ms) {
      if (::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) {
        break;
      }
      ::usleep(1000);
    }
    type(keys);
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
  // Waits for the end, draining the terminal so that the program never
  // blocks on it; a program still running after 20 s is killed and counts as
  // a failure. Returns the exit status, or -1 after a signal.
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
        char chunk[4096];
        if (::read(master_, chunk, sizeof chunk) > 0) {
          continue;
        }
        // The program has closed its side and is on its way out: the
        // terminal answers at once now, so the wait for its end sleeps.
        ::usleep(1000);
      }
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
    PtyRun run(lang);
    run_worked_example(run);
    run.answer("0\r");
    EXPECT_EQ(0, run.wait());
  }
}

TEST(Terminal, TextsFollowTheLocalesCharacterSet) {
  struct Case {
    const char* lang;
    const char* charset;  // what the terminal should receive
  };
  const Case cases[] = {
      {"ru_RU.KOI8-R", "KOI8-R"}, {"en_US.ISO-8859-1", "UTF-8"},  // no Cyrillic letters in that set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    if (!locale_installed(c.lang)) {
      GTEST_SKIP() << c.lang << " is not installed (localedef makes it)";
    }
    PtyRun run(c.lang);
    run_worked_example(run, c.charset);
    run.answer("0\r");
    EXPECT_EQ(0, run.wait());
  }
}

TEST(Terminal, PipedOutputStaysCodePage866) {
  PtyRun run("C.UTF-8", true);
  for (const char* answer : {"10\r", "450\r", "100\r", "1\r", "60\r", "0\r"}) {
    run.type(answer);
  }
  const std::string expected = to_cp866(std::string(P1) + std::string(P2) + std::string(P3) + std::string(P4) +
                                        std::string(P5) + worked_example + std::string(P6));
  EXPECT_EQ(expected, run.piped_output());
  EXPECT_EQ(0, run.wait());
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
  PtyRun run("C.UTF-8");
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
    PtyRun run("C.UTF-8", false, folder);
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
  PtyRun run("C.UTF-8");
  ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
  run.answer("12\x03");
  EXPECT_EQ(-1, run.wait());
  EXPECT_EQ(SIGINT, run.ending_signal());
}

TEST(Terminal, CtrlDEndsTheInput) {
  {
    SCOPED_TRACE("at the R1 prompt");
    PtyRun run("C.UTF-8");
    ASSERT_TRUE(run.wait_for(std::string(P1))) << run.screen();
    run.answer("\x04");
    EXPECT_EQ(1, run.wait());
  }
  {
    SCOPED_TRACE("at the continue question");
    PtyRun run("C.UTF-8");
    run_worked_example(run);
    run.answer("\x04");
    EXPECT_EQ(0, run.wait());
  }
}

TEST(TerminalTexts, ConvertIntoSetsThatHoldCyrillic) {
  const auto utf8 = texts_in_charset("UTF-8");
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(P1, utf8->prompts[ask_r1]);
  EXPECT_EQ(P4, utf8->prompts[ask_coil_current]);
  EXPECT_EQ(" А, c фазой 90 град\n", utf8->l3[1]);

  const auto koi8 = texts_in_charset("KOI8-R");
  ASSERT_TRUE(koi8.has_value());
  EXPECT_EQ("\xF0\xCF\xD6\xC1\xCC\xD5\xCA\xD3\xD4\xC1 ", koi8->prompts[ask_r1].substr(0, 11));  // Пожалуйста

  const auto cp866 = texts_in_charset("CP866");
  ASSERT_TRUE(cp866.has_value());
  EXPECT_EQ(cp866_texts().prompts[ask_continue], cp866->prompts[ask_continue]);

  EXPECT_FALSE(texts_in_charset("ISO-8859-1").has_value());  // no Cyrillic letters
  EXPECT_FALSE(texts_in_charset("ANSI_X3.4-1968").has_value());
  EXPECT_FALSE(texts_in_charset("no such set").has_value());
}

}  // namespace
}  // namespace coilcalc::testing
