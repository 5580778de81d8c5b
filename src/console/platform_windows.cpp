// The standard streams on Windows. Pipes and files carry the program's bytes
// unchanged, as on every other system; a console is written in UTF-16, so
// that the texts read as Russian whatever its code page, and the lines typed
// at it come back as the code page 866 bytes a file would hold. When both
// standard streams are the console, the lines are typed with an editor of
// the program's own, so that each question recalls its own earlier answers.

#include "console/platform.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "console/answer_history.h"
#include "console/edited_line.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/line_view.h"
#include "texts/cp866_unicode.h"

namespace coilcalc::platform {
namespace {

// The most characters one console call takes: consoles refuse much larger
// buffers. Typed lines are short, and a write of more goes out in pieces.
constexpr std::size_t console_chunk = 4096;
// The most bytes one file call takes: its count is a DWORD.
constexpr std::size_t file_chunk = std::size_t{1} << 30;

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool is_console(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle_of(fd), &mode) != 0;
}

// The error number of a failed write, for the message that names it; the C
// runtime's texts of these three are those of other systems.
int write_error_number(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    // The reading end of the pipe is closed: Windows names it one of these
    // ways, wine the last.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:  // no standard output at all
      return EBADF;
    default:
      return EIO;
  }
}

ssize_t read_file(int fd, void* buffer, std::size_t size) {
  DWORD got = 0;
  if (::ReadFile(handle_of(fd), buffer, static_cast<DWORD>(std::min(size, file_chunk)), &got, nullptr) == 0) {
    // A pipe whose writer has gone is at its end.
    if (::GetLastError() == ERROR_BROKEN_PIPE) {
      return 0;
    }
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(got);
}

ssize_t write_file(int fd, const void* buffer, std::size_t size) {
  DWORD written = 0;
  if (::WriteFile(handle_of(fd), buffer, static_cast<DWORD>(std::min(size, file_chunk)), &written, nullptr) == 0) {
    errno = write_error_number(::GetLastError());
    return -1;
  }
  return static_cast<ssize_t>(written);
}

// Reads what was typed, a line with its CR LF in the console's normal line
// mode, with its own editing and history, as code page 866 bytes. Ctrl-Z
// typed at the start of a line comes as the character 1A, which ends the
// input as it does in a file.
ssize_t read_console(int fd, void* buffer, std::size_t size) {
  std::array<char16_t, console_chunk> units{};
  for (;;) {
    DWORD got = 0;
    // A successful call leaves the last error as it was: cleared, an old
    // ERROR_OPERATION_ABORTED cannot make an empty read look cut short.
    ::SetLastError(ERROR_SUCCESS);
    if (::ReadConsoleW(handle_of(fd), units.data(), static_cast<DWORD>(std::min(size, units.size())), &got, nullptr) ==
        0) {
      errno = EIO;
      return -1;
    }
    if (got == 0) {
      // A read cut short by Ctrl-C, whose handler is ending the process: the
      // next read waits for that. Any other empty read is the end.
      if (::GetLastError() == ERROR_OPERATION_ABORTED) {
        continue;
      }
      return 0;
    }
    // Only the second half of a surrogate pair split between two reads
    // leaves no byte.
    const std::size_t bytes = cp866_of_typed({units.data(), got}, static_cast<char*>(buffer));
    if (bytes > 0) {
      return static_cast<ssize_t>(bytes);
    }
  }
}

// Writes code page 866 bytes as their UTF-16 characters, one for each byte.
ssize_t write_console(int fd, const void* buffer, std::size_t size) {
  std::array<char16_t, console_chunk> units{};
  const auto* const in = static_cast<const unsigned char*>(buffer);
  const std::size_t count = std::min(size, units.size());
  for (std::size_t i = 0; i < count; ++i) {
    units[i] = utf16_of_cp866[in[i]];
  }
  DWORD written = 0;
  if (::WriteConsoleW(handle_of(fd), units.data(), static_cast<DWORD>(count), &written, nullptr) == 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(written);
}

// Writes UTF-8 as its UTF-16 characters: standard error on a console, which
// carries ASCII messages and the words for a person (texts/explanations.h).
// Takes whole characters only; a byte that starts none is shown as U+FFFD.
ssize_t write_console_utf8(int fd, const void* buffer, std::size_t size) {
  std::array<char16_t, console_chunk> units{};
  const auto* const in = static_cast<const unsigned char*>(buffer);
  std::size_t used = 0;
  std::size_t count = 0;
  while (used < size && count + 2 <= units.size()) {
    const unsigned char lead = in[used];
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (used + length > size) {
      break;  // the rest of the character comes with the next call
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      code = (code << 6) | (in[used + i] & 0x3F);
    }
    if (length == 1 && lead >= 0x80) {
      code = 0xFFFD;
    }
    if (code >= 0x10000) {
      units[count++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units[count++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      units[count++] = static_cast<char16_t>(code);
    }
    used += length;
  }
  if (used == 0) {
    // A character cut at the end of the bytes given: nothing to show of it.
    return static_cast<ssize_t>(size);
  }
  DWORD written = 0;
  if (::WriteConsoleW(handle_of(fd), units.data(), static_cast<DWORD>(count), &written, nullptr) == 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(used);
}

// The console's screen as the line's view draws on it.
class ConsoleScreen {
 public:
  explicit ConsoleScreen(HANDLE output) : output_(output) {}

  [[nodiscard]] CONSOLE_SCREEN_BUFFER_INFO info() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    static_cast<void>(::GetConsoleScreenBufferInfo(output_, &info));
    return info;
  }
  // Lines wrap at the width of the screen buffer, which may be wider than
  // the window.
  [[nodiscard]] int width() const { return info().dwSize.X; }
  [[nodiscard]] ScreenPlace cursor() const {
    const COORD at = info().dwCursorPosition;
    return {at.Y, at.X};
  }
  void move_to(ScreenPlace place) {
    static_cast<void>(
        ::SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(place.column), static_cast<SHORT>(place.row)}));
  }
  // A write that fails or makes no progress leaves the rest unwritten: the
  // screen is only the echo of what is typed.
  void write(std::u16string_view text) {
    while (!text.empty()) {
      DWORD written = 0;
      const auto count = static_cast<DWORD>(std::min(text.size(), console_chunk));
      if (::WriteConsoleW(output_, text.data(), count, &written, nullptr) == 0 || written == 0) {
        return;
      }
      text.remove_prefix(std::min<std::size_t>(written, text.size()));
    }
  }
  // The cursor as a block while typing overwrites, as the console's own line
  // mode shows it.
  void show_overwriting(bool overwriting, DWORD insert_size) {
    CONSOLE_CURSOR_INFO cursor{};
    if (::GetConsoleCursorInfo(output_, &cursor) != 0) {
      cursor.dwSize = overwriting ? full_cursor : insert_size;
      static_cast<void>(::SetConsoleCursorInfo(output_, &cursor));
    }
  }

  static constexpr DWORD full_cursor = 100;  // per cent of a cell

 private:
  HANDLE output_;
};

// The console's input mode as the run found it. The editor reads keys in a
// mode of its own while a line is typed and puts this one back when it is
// done; Ctrl-C and closing the window end the run while it reads, so their
// handler puts it back too, or cmd and PowerShell would read in the editor's
// mode afterwards.
DWORD found_input_mode = 0;

BOOL WINAPI put_input_mode_back(DWORD /*event*/) {
  static_cast<void>(::SetConsoleMode(handle_of(0), found_input_mode));
  return FALSE;  // the system's own handler ends the run, as before
}

// The keys themselves, the arrows among them, and the window's new size; no
// escape sequences, no mouse. Ctrl-C still comes as the console's signal.
DWORD key_input_mode(DWORD found) {
  constexpr DWORD wanted = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
  constexpr DWORD unwanted = ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_MOUSE_INPUT;
  return (found | wanted) & ~unwanted;
}

// The line being typed and its view: too large for the stack, made for each
// line.
struct ConsoleEditing {
  EditedLine line;
  LineView view;
};

// Edits the line key by key until Enter; false when the console gives no
// more keys.
bool edit_line(HANDLE input, ConsoleScreen& screen, DWORD insert_cursor_size, ConsoleEditing& state) {
  bool overwriting = false;
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (::ReadConsoleInputW(input, &record, 1, &got) == 0 || got == 0) {
      return false;
    }
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      state.view.resize(screen.cursor(), screen.width());
    } else if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
      const Key key = key_of({event.bKeyDown != 0, event.wVirtualKeyCode,
                              static_cast<char16_t>(event.uChar.UnicodeChar), event.dwControlKeyState});
      // A key held down comes once with the count of its repeats.
      for (WORD i = 0; i < std::max<WORD>(event.wRepeatCount, 1); ++i) {
        if (state.line.apply(key)) {
          state.view.show(screen, state.line.text(), state.line.text().size());
          screen.write(u"\n");
          return true;
        }
      }
      if (state.line.overwriting() != overwriting) {
        overwriting = state.line.overwriting();
        screen.show_overwriting(overwriting, insert_cursor_size);
      }
    } else {
      continue;  // the mouse, the focus and the menu change nothing
    }
    state.view.show(screen, state.line.text(), state.line.cursor());
  }
}

// Shows the code page 866 prompt and reads the line typed after it, the up
// and down arrows walking through the question's earlier answers, as the
// code page 866 bytes of its characters, with the count of those the code
// page lacks; null bytes when the console gives no more keys. The bytes are
// the caller's to free.
LineEditor::Line read_typed_line(const char* prompt, const AnswerHistory& earlier) {
  const HANDLE input = handle_of(0);
  ConsoleScreen screen(handle_of(1));
  std::array<char16_t, PaddedText::capacity> prompt_text{};
  std::size_t prompt_size = 0;
  for (; prompt[prompt_size] != '\0' && prompt_size < prompt_text.size(); ++prompt_size) {
    prompt_text[prompt_size] = utf16_of_cp866[static_cast<unsigned char>(prompt[prompt_size])];
  }
  screen.write({prompt_text.data(), prompt_size});
  const auto editing = std::make_unique<ConsoleEditing>();
  ConsoleEditing& state = *editing;
  state.line.start(earlier);
  state.view.begin(screen.cursor(), screen.width());
  CONSOLE_CURSOR_INFO cursor{};
  static_cast<void>(::GetConsoleCursorInfo(handle_of(1), &cursor));

  static_cast<void>(::SetConsoleMode(input, key_input_mode(found_input_mode)));
  const bool typed = edit_line(input, screen, cursor.dwSize, state);
  static_cast<void>(::SetConsoleMode(input, found_input_mode));
  screen.show_overwriting(false, cursor.dwSize);
  if (!typed) {
    return {nullptr, 0};
  }
  const std::u16string_view text = state.line.text();
  auto* const line = static_cast<char*>(std::malloc(text.size() + 1));
  if (line != nullptr) {
    line[cp866_of_typed(text, line)] = '\0';
  }
  return {line, cp866_lacks(text)};
}

// The editor of a console that both standard streams are: each question
// with its own earlier answers, kept by the line reader's editor and handed
// to it with each line.
std::optional<LineEditor> start_console_editor() {
  if (!is_console(0) || !is_console(1) || ::GetConsoleMode(handle_of(0), &found_input_mode) == 0) {
    return std::nullopt;
  }
  static_cast<void>(::SetConsoleCtrlHandler(put_input_mode_back, TRUE));
  return LineEditor(read_typed_line);
}

}  // namespace

ReadCall read_call(int fd) noexcept { return is_console(fd) ? read_console : read_file; }

WriteCall write_call(int fd) noexcept {
  if (!is_console(fd)) {
    return write_file;
  }
  return fd == standard_error ? write_console_utf8 : write_console;
}

void end_run(int status) { ::_exit(status); }

Texts start(LineReader& input, TextStorage& /*storage*/) {
  // Everywhere the code page 866 texts: a console gets them as UTF-16 from
  // its write call. The C runtime's text mode has no part in it: every
  // stream is read and written through its handle.
  if (const std::optional<LineEditor> editor = start_console_editor()) {
    input.use_editor(*editor);
  }
  return cp866_texts();
}

WordsEncoder notices() { return is_console(standard_input) && is_console(standard_error) ? words_as_utf8 : nullptr; }

}  // namespace coilcalc::platform
