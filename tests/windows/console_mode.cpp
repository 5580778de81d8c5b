// Runs a program on this console and prints the console's input mode before
// and after it, and the program's exit status:
//
//   console_mode.exe coilcalc.exe
//   mode before=1f7
//   mode after=1f7 status=0
//
// Built for Windows by .ci/steps/90-windows.sh for tests/windows/console_test.sh:
// a program that reads keys in a mode of its own must leave the console as
// it found it however it ends, Ctrl-C included. Ctrl-C reaches every
// program of the console: this one lets it pass and goes on.

#include <windows.h>

#include <cstdio>

namespace {

BOOL WINAPI go_on(DWORD /*event*/) { return TRUE; }

void print_mode(const char* when) {
  DWORD mode = 0;
  if (::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) == 0) {
    std::printf("mode %s=none", when);
  } else {
    std::printf("mode %s=%lx", when, static_cast<unsigned long>(mode));
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: console_mode PROGRAM\n");
    return 2;
  }
  static_cast<void>(::SetConsoleCtrlHandler(go_on, TRUE));
  print_mode("before");
  std::printf("\n");
  std::fflush(stdout);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (::CreateProcessA(nullptr, argv[1], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) == 0) {
    std::fprintf(stderr, "console_mode: cannot start %s\n", argv[1]);
    return 2;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  print_mode("after");
  std::printf(" status=%lu\n", static_cast<unsigned long>(status));
  return 0;
}
