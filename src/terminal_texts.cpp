// The texts on a terminal, in the terminal's own character set.

#include <iconv.h>
#include <langinfo.h>
#include <cerrno>
#include <clocale>
#include <cstring>

#include "texts.h"

namespace coilcalc {
namespace {

constexpr const char* fallback_charset = "UTF-8";

// Room for every piece in any of the supported sets: UTF-8 takes at most two
// bytes for each code page 866 letter, and every piece gets a zero byte.
std::array<char, 4096> storage;

// Converts one piece and appends it, zero-terminated, at `used`.
bool convert_piece(iconv_t converter, std::string_view piece, std::size_t& used, std::string_view& result) {
  char* in = const_cast<char*>(piece.data());  // iconv's interface; the bytes are not changed
  std::size_t in_left = piece.size();
  char* const start = storage.data() + used;
  char* out = start;
  std::size_t out_left = storage.size() - used - 1;
  if (::iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      ::iconv(converter, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
    return false;
  }
  *out = '\0';
  result = std::string_view(start, static_cast<std::size_t>(out - start));
  used += result.size() + 1;
  return true;
}

template <std::size_t N>
bool convert_all(iconv_t converter, std::array<std::string_view, N>& pieces, std::size_t& used) {
  for (auto& piece : pieces) {
    if (!convert_piece(converter, piece, used, piece)) {
      return false;
    }
  }
  return true;
}

bool is_cp866(const char* charset) { return std::strcmp(charset, "CP866") == 0 || std::strcmp(charset, "IBM866") == 0; }

}  // namespace

std::optional<Texts> texts_in_charset(const char* charset) {
  if (is_cp866(charset)) {
    return cp866_texts();
  }
  const iconv_t converter = ::iconv_open(charset, "CP866");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  Texts texts = cp866_texts();
  std::size_t used = 0;
  const bool converted = convert_all(converter, texts.prompts, used) && convert_all(converter, texts.l1, used) &&
                         convert_all(converter, texts.l2, used) && convert_all(converter, texts.l3, used);
  ::iconv_close(converter);
  if (!converted) {
    return std::nullopt;
  }
  return texts;
}

Texts terminal_texts() {
  // A locale that cannot be set leaves C, whose set holds no Cyrillic: the
  // fallback below.
  static_cast<void>(std::setlocale(LC_CTYPE, ""));
  if (auto texts = texts_in_charset(::nl_langinfo(CODESET))) {
    return *texts;
  }
  static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
  return *texts_in_charset(fallback_charset);
}

}  // namespace coilcalc
