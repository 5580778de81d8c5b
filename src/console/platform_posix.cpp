// The standard streams on Linux and other POSIX systems.

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/platform.h"
#include "console/platform_libedit.h"
#include "texts/iconv_texts.h"

namespace coilcalc::platform {
namespace {

// A descriptor that a parent made non-blocking (O_NONBLOCK belongs to the
// file description, shared with it) fails a call that would block with
// EAGAIN: the call waits until the stream is ready and is made again.
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Sleeps until the descriptor is ready for `events`, or reports a state that
// the next call will return (an error, a hang-up); false if poll fails.
bool wait_until_ready(int fd, short events) {
  pollfd stream{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&stream, 1, -1);
    if (ready > 0) {
      return true;
    }
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

ssize_t read_waiting(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || !would_block(errno) || !wait_until_ready(fd, POLLIN)) {
      return got;
    }
  }
}

ssize_t write_waiting(int fd, const void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t written = ::write(fd, buffer, size);
    if (written >= 0 || !would_block(errno) || !wait_until_ready(fd, POLLOUT)) {
      return written;
    }
  }
}

// The terminal's modes as the run found them. The line editor puts the
// terminal into a mode of its own while it reads a line and back when it is
// done, and on the signals it knows (SIGINT, SIGQUIT, SIGTERM, SIGHUP,
// SIGTSTP); a signal that ends the run while it reads must put them back
// too, or the shell that started it no longer sees what is typed.
termios found_modes{};

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag;
}

// Puts the modes back, unless they are as found (a run in the background
// must not set them), and ends the run by the signal's own default action,
// so that its parent sees which signal it was. Async-signal-safe calls only.
extern "C" void restore_terminal_and_end(int signal_number) {
  termios now{};
  if (::tcgetattr(STDIN_FILENO, &now) == 0 && !same_modes(now, found_modes)) {
    static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &found_modes));
  }
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  static_cast<void>(::sigaction(signal_number, &default_action, nullptr));
  // Blocked until the handler returns, then delivered; a fault that the
  // returning instruction raises again is delivered likewise.
  static_cast<void>(::raise(signal_number));
}

// Whether a signal's default action ends the process, and it can be caught.
bool ends_the_run(int signal_number) {
  switch (signal_number) {
    case SIGKILL:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCONT:
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
      return false;
    default:
      return true;
  }
}

// Restores the terminal on every signal that would end the run, the
// real-time ones included. A signal inherited as ignored stays ignored, and
// one with a handler already (a sanitizer's) keeps it.
void restore_terminal_on_signals() {
  if (::tcgetattr(STDIN_FILENO, &found_modes) != 0) {
    return;
  }
  struct sigaction restore {};
  restore.sa_handler = restore_terminal_and_end;
  sigfillset(&restore.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction current {};
    if (!ends_the_run(signal_number) || ::sigaction(signal_number, nullptr, &current) != 0 ||
        current.sa_handler != SIG_DFL) {
      continue;
    }
    static_cast<void>(::sigaction(signal_number, &restore, nullptr));
  }
}

// The texts in the character set of the locale (LC_CTYPE from the
// environment), or in UTF-8, the default of current terminal emulators,
// where the locale is C/POSIX or its set has no Cyrillic letters; LC_CTYPE
// is then set to C.UTF-8, so that the line editor counts the columns of the
// prompts right. A locale that cannot be set leaves C: the fallback.
Texts terminal_texts(TextStorage& storage) {
  static_cast<void>(std::setlocale(LC_CTYPE, ""));
  if (const std::optional<Texts> texts = texts_in_charset(::nl_langinfo(CODESET), storage)) {
    return *texts;
  }
  static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
  return utf8_texts(storage);
}

// The words of a notice in the locale's set, the one notices() checked:
// nothing changes the locale after it.
std::size_t words_in_locale_charset(std::string_view utf8, char* out, std::size_t room) {
  return words_into_charset(::nl_langinfo(CODESET), utf8, out, room);
}

// The editor the handlers of the terminal's own signals draw again. The
// editor is kept off them: its handlers end the line it reads when a Ctrl-Z
// comes where no shell does job control. These handlers run with SA_RESTART,
// so that the editor's read goes on.
LineEditor::Redraw editor_redraw{};

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGCONT);
  static_cast<void>(::sigaction(signal_number, &action, nullptr));
}

// Ctrl-Z: the terminal as the run found it while the run is stopped, then
// the editor's modes again. Where no shell does job control the kernel
// drops the stop, and the run goes on at once, the line as it was.
extern "C" void suspend(int /*signal_number*/) {
  const int saved_errno = errno;
  termios editing{};
  const bool editing_known = ::tcgetattr(STDIN_FILENO, &editing) == 0;
  if (editing_known && !same_modes(editing, found_modes)) {
    static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &found_modes));
  }
  handle(SIGTSTP, SIG_DFL);
  static_cast<void>(::raise(SIGTSTP));  // pending: the handler runs with it blocked
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  static_cast<void>(::sigprocmask(SIG_UNBLOCK, &stop, nullptr));  // stopped here until SIGCONT
  static_cast<void>(::sigprocmask(SIG_BLOCK, &stop, nullptr));
  handle(SIGTSTP, suspend);
  if (editing_known) {
    static_cast<void>(::tcsetattr(STDIN_FILENO, TCSANOW, &editing));
  }
  errno = saved_errno;
}

// After a stop, whoever stopped the run: the prompt and the line typed so
// far again, on the line the shell left the cursor on.
extern "C" void continued(int /*signal_number*/) {
  const int saved_errno = errno;
  if (editor_redraw.redisplay != nullptr) {
    editor_redraw.redisplay();
  }
  errno = saved_errno;
}

extern "C" void resized(int /*signal_number*/) {
  const int saved_errno = errno;
  if (editor_redraw.resize != nullptr) {
    editor_redraw.resize();
  }
  errno = saved_errno;
}

void handle_terminal_signals(const LineEditor& editor) {
  editor_redraw = editor.redraw();
  handle(SIGTSTP, suspend);
  handle(SIGCONT, continued);
  handle(SIGWINCH, resized);
}

}  // namespace

ReadCall read_call(int /*fd*/) noexcept { return read_waiting; }

WriteCall write_call(int /*fd*/) noexcept { return write_waiting; }

void end_run(int status) { ::_exit(status); }

Texts start(LineReader& input, TextStorage& storage) {
  // Files and pipes get the code page 866 bytes unchanged; a terminal gets
  // texts it can show, and answers typed with line editing.
  if (::isatty(STDOUT_FILENO) == 0) {
    return cp866_texts();
  }
  const Texts texts = terminal_texts(storage);  // first: it sets the locale the editor works in
  if (::isatty(STDIN_FILENO) == 0) {
    return texts;
  }
  input.end_prompt_line_at_end_of_input();
  if (const std::optional<LineEditor> editor = load_line_editor()) {
    restore_terminal_on_signals();
    handle_terminal_signals(*editor);
    input.use_editor(*editor);
  }
  return texts;
}

WordsEncoder notices() {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDERR_FILENO) == 0) {
    return nullptr;
  }
  // In the locale's set, read here where the texts did not read it
  // (standard output no terminal); where the texts fell back to C.UTF-8,
  // that. UTF-8 where the set has no Cyrillic letters, as for the texts.
  const char* const current = std::setlocale(LC_CTYPE, nullptr);
  if (current == nullptr || std::string_view(current) == "C") {
    static_cast<void>(std::setlocale(LC_CTYPE, ""));
  }
  const std::string_view charset = ::nl_langinfo(CODESET);
  if (charset == "UTF-8" || charset == "utf-8" || charset == "UTF8") {
    return words_as_utf8;
  }
  return charset_shows_words(charset.data()) ? words_in_locale_charset : words_as_utf8;
}

}  // namespace coilcalc::platform
