// The standard streams on Windows. Pipes and files carry the program's bytes
// unchanged, as on every other system; a console is written in UTF-16, so
// that the texts read as Russian whatever its code page, and the lines typed
// at it come back as the code page 866 bytes a file would hold.

#include "platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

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

// Binary mode for the C runtime's standard streams: it then turns no line
// feed into CR LF and ends no input at a 1A of its own, so the program's own
// rules apply. Standard error is written through the runtime.
void use_binary_streams() {
  for (const int fd : {0, 1, 2}) {
    static_cast<void>(::_setmode(fd, _O_BINARY));
  }
}

}  // namespace

ReadCall read_call(int fd) noexcept { return is_console(fd) ? read_console : read_file; }

WriteCall write_call(int fd) noexcept { return is_console(fd) ? write_console : write_file; }

void end_run(int status) { ::_exit(status); }

Texts start(LineReader& /*input*/) {
  // Everywhere the code page 866 texts: a console gets them as UTF-16 from
  // its write call, and edits the lines typed at it itself.
  use_binary_streams();
  return cp866_texts();
}

}  // namespace coilcalc::platform
