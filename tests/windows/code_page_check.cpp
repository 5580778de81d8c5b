// The console's code page 866 table against Windows' own code page 866
// (MultiByteToWideChar and WideCharToMultiByte): built for Windows and run
// under wine by .ci/steps/90-windows.sh. Prints every difference; exit
// status 1 if there is one.

#include <windows.h>

#include <cstdio>

#include "texts/cp866_unicode.h"

int main() {
  constexpr UINT code_page = 866;
  int differences = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t unit = 0;
    if (::MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &in, 1, &unit, 1) != 1 ||
        static_cast<char16_t>(unit) != coilcalc::utf16_of_cp866[static_cast<std::size_t>(byte)]) {
      std::printf("byte %02X: Windows U+%04X, the table U+%04X\n", static_cast<unsigned>(byte),
                  static_cast<unsigned>(unit),
                  static_cast<unsigned>(coilcalc::utf16_of_cp866[static_cast<std::size_t>(byte)]));
      ++differences;
    }
  }
  // Back from every UTF-16 code unit outside the surrogates: Windows' best
  // fit would map some characters the code page lacks to near ones, so only
  // its exact round trips are compared, and the rest must give '?'.
  for (unsigned code = 0; code < 0x10000; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) {
      continue;
    }
    const auto unit = static_cast<wchar_t>(code);
    char out = 0;
    BOOL lossy = FALSE;
    const bool converted =
        ::WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, &unit, 1, &out, 1, nullptr, &lossy) == 1 &&
        lossy == FALSE;
    const char expected = converted ? out : '?';
    if (coilcalc::cp866_of_utf16(static_cast<char16_t>(code)) != expected) {
      std::printf("U+%04X: Windows %02X, the table %02X\n", code, static_cast<unsigned char>(expected),
                  static_cast<unsigned char>(coilcalc::cp866_of_utf16(static_cast<char16_t>(code))));
      ++differences;
    }
  }
  if (differences > 0) {
    std::printf("%d differences from Windows' code page 866\n", differences);
    return 1;
  }
  std::printf("the table is Windows' code page 866\n");
  return 0;
}
