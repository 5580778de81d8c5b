#include "texts/texts.h"

#include <array>
#include <cstddef>

namespace coilcalc {
namespace {

// Code page 866 bytes of a UTF-8 literal, worked out at compile time, so that
// the source reads as Russian and the bytes written are exact. Only ASCII and
// the Russian letters (with Ё and ё) occur in the texts. Room for a prompt
// or a piece of a result line; the help has room of its own.
template <std::size_t capacity = 128>
struct Cp866 {
  std::array<char, capacity> bytes{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

// A text that cannot be converted stops the compilation at a call of this
// function, which is not constexpr; the reason is its argument. (No throw:
// the WebAssembly build has no exceptions.)
void cannot_convert(const char* /*reason*/) {}

consteval unsigned char cp866_of(char32_t c) {
  if (c < 0x80) {
    return static_cast<unsigned char>(c);
  }
  if (c >= U'А' && c <= U'п') {  // А..Я, а..п
    return static_cast<unsigned char>(0x80 + (c - U'А'));
  }
  if (c >= U'р' && c <= U'я') {
    return static_cast<unsigned char>(0xE0 + (c - U'р'));
  }
  if (c == U'Ё') {
    return 0xF0;
  }
  if (c == U'ё') {
    return 0xF1;
  }
  cannot_convert("a character with no place in code page 866");
  return 0;
}

template <std::size_t capacity = 128, std::size_t N>
consteval Cp866<capacity> cp866(const char8_t (&utf8)[N]) {
  Cp866<capacity> text;
  for (std::size_t i = 0; i + 1 < N;) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t c = lead;
    std::size_t length = 1;
    if (lead >= 0xE0) {
      cannot_convert("a character outside the two-byte range of UTF-8");
    }
    if (lead >= 0xC0) {
      c = static_cast<char32_t>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      length = 2;
    }
    text.bytes.at(text.size++) = static_cast<char>(cp866_of(c));
    i += length;
  }
  return text;
}

constexpr auto prompt_bytes = std::to_array<Cp866<>>({
    cp866(u8"Пожалуйста введите сопртивление R1 ,Ом  "),
    cp866(u8"Пожалуйста введите сопротивление R2, Ом "),
    cp866(u8"Пожалуйста введите напряжение на катушке, В  "),
    cp866(u8"Пожалуйста введите ток в катушке, A  "),
    cp866(u8"Пожалуйста введите угол между током и напряжением, град  "),
    cp866(u8"Если надо продолжить итерации, то наберите цифру 1  "),
});
constexpr auto l1_bytes =
    std::to_array<Cp866<>>({cp866(u8"Напряжение на входе цепи = "), cp866(u8" В,  фаза его = "), cp866(u8" град\n")});
constexpr auto l2_bytes = std::to_array<Cp866<>>(
    {cp866(u8"Напряжение на R1 = "), cp866(u8" В, фаза его = "), cp866(u8" град, ток = "), cp866(u8" А\n")});
constexpr auto l3_bytes = std::to_array<Cp866<>>({cp866(u8"Ток через R2 = "), cp866(u8" А, c фазой 90 град\n")});

static_assert(prompt_bytes.size() == prompt_count && l1_bytes.size() == l1_pieces && l2_bytes.size() == l2_pieces &&
              l3_bytes.size() == l3_pieces);

constexpr Cp866<2048> help_bytes = cp866<2048>(
    u8"Использование: coilcalc [--help | --version]\n"
    u8"\n"
    u8"Расчёт цепи: R1 последовательно с катушкой, зашунтированной R2.\n"
    u8"Программа спрашивает R1 и R2, затем напряжение на катушке, ток в ней\n"
    u8"и угол между током и напряжением, печатает напряжение на входе цепи,\n"
    u8"напряжение на R1, ток цепи и ток через R2 и спрашивает, продолжать ли\n"
    u8"(ответ 1 - продолжать).\n"
    u8"\n"
    u8"Ответы можно подать из файла, по одному в строке, в порядке вопросов:\n"
    u8"  coilcalc < answers.txt > results.txt\n"
    u8"Файл ответов пишется в ASCII или в кодовой странице 866 (не в UTF-16);\n"
    u8"в файл и в канал программа пишет в кодовой странице 866.\n"
    u8"\n"
    u8"Коды завершения: 0 - работа закончена; 1 - ввод кончился раньше\n"
    u8"ответа; 2 - непригодный ввод (UTF-16) или аргумент; 3 - ошибка\n"
    u8"вычисления (деление на ноль, переполнение).\n"
    u8"\n"
    u8"Подробно: man coilcalc (в Windows: coilcalc.ru.txt).\n");

// Easy to lose: the Latin A ending the current prompt, the Cyrillic А
// (byte 80) of the ampere sign in the result lines, the Latin c before
// "фазой".
static_assert(prompt_bytes[3].view().ends_with("A  "));
static_assert(l2_bytes[3].view().starts_with(" \x80\n"));
static_assert(l3_bytes[1].view().starts_with(" \x80, c "));

constexpr Texts make_cp866_texts() {
  Texts texts{};
  for (std::size_t i = 0; i < prompt_bytes.size(); ++i) {
    texts.prompts.at(i) = prompt_bytes.at(i).view();
  }
  for (std::size_t i = 0; i < l1_bytes.size(); ++i) {
    texts.l1.at(i) = l1_bytes.at(i).view();
  }
  for (std::size_t i = 0; i < l2_bytes.size(); ++i) {
    texts.l2.at(i) = l2_bytes.at(i).view();
  }
  for (std::size_t i = 0; i < l3_bytes.size(); ++i) {
    texts.l3.at(i) = l3_bytes.at(i).view();
  }
  texts.help[0] = help_bytes.view();
  return texts;
}

constexpr Texts cp866_text_set = make_cp866_texts();

}  // namespace

const Texts& cp866_texts() { return cp866_text_set; }

std::string_view utf16_input_message(bool little_endian) {
  return little_endian ? "coilcalc: the answers are in UTF-16 (little-endian), which it cannot read; save them as "
                         "plain ASCII or code page 866 (in PowerShell: Set-Content -Encoding Oem answers.txt)\n"
                       : "coilcalc: the answers are in UTF-16 (big-endian), which it cannot read; save them as "
                         "plain ASCII or code page 866 (in PowerShell: Set-Content -Encoding Oem answers.txt)\n";
}

}  // namespace coilcalc
