// Character sets by table: each set's characters of the bytes 80 to FF (the
// bytes below are ASCII in every one), looked up both ways.

#include "texts/table_texts.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "texts/cp866_unicode.h"
#include "texts/texts_conversion.h"

namespace coilcalc {
namespace {

using UpperHalf = std::array<char16_t, 128>;

// RFC 1489.
constexpr UpperHalf koi8_r_upper_half = {
    u'\u2500', u'\u2502', u'\u250C', u'\u2510', u'\u2514', u'\u2518', u'\u251C', u'\u2524',  // 80
    u'\u252C', u'\u2534', u'\u253C', u'\u2580', u'\u2584', u'\u2588', u'\u258C', u'\u2590',  // 88
    u'\u2591', u'\u2592', u'\u2593', u'\u2320', u'\u25A0', u'\u2219', u'\u221A', u'\u2248',  // 90
    u'\u2264', u'\u2265', u'\u00A0', u'\u2321', u'\u00B0', u'\u00B2', u'\u00B7', u'\u00F7',  // 98
    u'\u2550', u'\u2551', u'\u2552', u'\u0451', u'\u2553', u'\u2554', u'\u2555', u'\u2556',  // A0
    u'\u2557', u'\u2558', u'\u2559', u'\u255A', u'\u255B', u'\u255C', u'\u255D', u'\u255E',  // A8
    u'\u255F', u'\u2560', u'\u2561', u'\u0401', u'\u2562', u'\u2563', u'\u2564', u'\u2565',  // B0
    u'\u2566', u'\u2567', u'\u2568', u'\u2569', u'\u256A', u'\u256B', u'\u256C', u'\u00A9',  // B8
    u'\u044E', u'\u0430', u'\u0431', u'\u0446', u'\u0434', u'\u0435', u'\u0444', u'\u0433',  // C0
    u'\u0445', u'\u0438', u'\u0439', u'\u043A', u'\u043B', u'\u043C', u'\u043D', u'\u043E',  // C8
    u'\u043F', u'\u044F', u'\u0440', u'\u0441', u'\u0442', u'\u0443', u'\u0436', u'\u0432',  // D0
    u'\u044C', u'\u044B', u'\u0437', u'\u0448', u'\u044D', u'\u0449', u'\u0447', u'\u044A',  // D8
    u'\u042E', u'\u0410', u'\u0411', u'\u0426', u'\u0414', u'\u0415', u'\u0424', u'\u0413',  // E0
    u'\u0425', u'\u0418', u'\u0419', u'\u041A', u'\u041B', u'\u041C', u'\u041D', u'\u041E',  // E8
    u'\u041F', u'\u042F', u'\u0420', u'\u0421', u'\u0422', u'\u0423', u'\u0416', u'\u0412',  // F0
    u'\u042C', u'\u042B', u'\u0417', u'\u0428', u'\u042D', u'\u0429', u'\u0427', u'\u042A',  // F8
};

// A set's name as the C library matches it: letters and digits only, in
// lower case ("KOI8-R", "koi8r" and "KOI8_R" are one).
bool names(std::string_view charset, std::string_view normalized) {
  std::size_t matched = 0;
  for (const char c : charset) {
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower < 'a' || lower > 'z') && (lower < '0' || lower > '9')) {
      continue;
    }
    if (matched == normalized.size() || normalized[matched] != lower) {
      return false;
    }
    ++matched;
  }
  return matched == normalized.size();
}

bool names_utf8(std::string_view charset) { return names(charset, "utf8"); }
bool names_cp866(std::string_view charset) { return names(charset, "cp866") || names(charset, "ibm866"); }
bool names_koi8_r(std::string_view charset) { return names(charset, "koi8r"); }

// The set's byte of a character, if it has one.
std::optional<char> byte_of(const UpperHalf& upper_half, char32_t code) {
  if (code < 0x80) {
    return static_cast<char>(code);
  }
  const auto* const found = std::find(upper_half.begin(), upper_half.end(), code);
  if (found == upper_half.end()) {
    return std::nullopt;
  }
  return static_cast<char>(0x80 + (found - upper_half.begin()));
}

// What the C library's transliteration in a Russian locale writes for the
// characters of the words that a set may lack; '?' for any other.
std::string_view approximation(char32_t code) {
  switch (code) {
    case U'«':
      return "<<";
    case U'»':
      return ">>";
    case U'−':
      return "-";
    case U'²':
      return "2";
    default:
      return "?";
  }
}

// The code point that starts `utf8`, and its size in bytes. The words are
// well-formed UTF-8; a byte that starts no character stands for itself.
std::pair<char32_t, std::size_t> first_character(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (size == 1 || size > utf8.size()) {
    return {lead, 1};
  }
  char32_t code = lead & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  }
  return {code, size};
}

std::size_t encode_words(const UpperHalf& upper_half, std::string_view utf8, char* out, std::size_t room) {
  std::size_t written = 0;
  while (!utf8.empty()) {
    const auto [code, size] = first_character(utf8);
    utf8.remove_prefix(size);
    const std::optional<char> byte = byte_of(upper_half, code);
    const std::string_view bytes = byte ? std::string_view(&*byte, 1) : approximation(code);
    if (bytes.size() > room - written) {
      break;
    }
    std::memcpy(out + written, bytes.data(), bytes.size());
    written += bytes.size();
  }
  return written;
}

template <const UpperHalf& upper_half>
std::size_t words_in(std::string_view utf8, char* out, std::size_t room) {
  return encode_words(upper_half, utf8, out, room);
}

// Code page 866 texts into the set; false where it lacks a character.
class TableEncoder {
 public:
  explicit TableEncoder(const UpperHalf& upper_half) : upper_half_(upper_half) {}
  bool operator()(std::string_view piece, char*& out, std::size_t& out_left) const {
    for (const char c : piece) {
      const std::optional<char> byte = byte_of(upper_half_, utf16_of_cp866[static_cast<unsigned char>(c)]);
      if (!byte || out_left == 0) {
        return false;
      }
      *out++ = *byte;
      --out_left;
    }
    return true;
  }

 private:
  const UpperHalf& upper_half_;
};

}  // namespace

std::string_view locale_charset(const char* lc_all, const char* lc_ctype, const char* lang) {
  std::string_view locale;
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name != nullptr && *name != '\0') {
      locale = name;
      break;
    }
  }
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) {
    return {};
  }
  const std::string_view charset = locale.substr(dot + 1);
  return charset.substr(0, charset.find('@'));
}

std::optional<Texts> texts_in_table_charset(std::string_view charset, TextStorage& storage) {
  if (names_utf8(charset)) {
    return utf8_texts(storage);
  }
  if (names_cp866(charset)) {
    return cp866_texts();
  }
  if (!names_koi8_r(charset)) {
    return std::nullopt;
  }
  Texts texts = cp866_texts();
  if (!convert_texts(TableEncoder(koi8_r_upper_half), storage, texts)) {
    return std::nullopt;
  }
  return texts;
}

WordsEncoder words_in_table_charset(std::string_view charset) {
  if (names_utf8(charset)) {
    return words_as_utf8;
  }
  if (names_cp866(charset)) {
    return words_in<cp866_upper_half>;
  }
  if (names_koi8_r(charset)) {
    return words_in<koi8_r_upper_half>;
  }
  return nullptr;
}

}  // namespace coilcalc
