/*
 * Composes the Russian sentences a person sees about an answer or a stopped run, as UTF-8 text
 * gathered piece by piece in a Words buffer. Each of the functions that build a message starts
 * with an empty buffer and returns it still empty when there is nothing to say, so emptiness is
 * the signal a caller tests. The question asked is first mapped to a circuit input, and the
 * readings, faults and answer sets are then turned into phrases by small lookup and append
 * helpers. Nothing is kept between calls; punctuation between optional parts is carried in a local
 * separator that changes as parts are added.
 */
#include "texts/explanations.h"

#include <algorithm>
#include <optional>

#include "numbers/shortest.h"

namespace coilcalc {
namespace {

// The words are UTF-8 literals: the source reads as what a person sees.
std::string_view utf8(std::u8string_view text) { return {reinterpret_cast<const char*>(text.data()), text.size()}; }

// The names of the answers, as the page and the manual call them.
std::string_view answer_name(Input input) {
  // The angle leaves the switch and shares the final return, so a value outside the enumerators
  // also gets a name instead of running off the end of the function.
  switch (input) {
    case Input::R1:
      return "R1";
    case Input::R2:
      return "R2";
    case Input::u01:
      return utf8(u8"напряжение на катушке Uк");
    case Input::ik1:
      return utf8(u8"ток в катушке Iк");
    case Input::ff1:
      break;
  }
  return utf8(u8"угол φ");
}

// The question whether to continue has no decimal answer, so it maps to nullopt; the functions
// below turn that into empty words.
std::optional<Input> input_of(Prompt question) {
  switch (question) {
    case ask_r1:
      return Input::R1;
    case ask_r2:
      return Input::R2;
    case ask_coil_voltage:
      return Input::u01;
    case ask_coil_current:
      return Input::ik1;
    case ask_angle:
      return Input::ff1;
    case ask_continue:
      break;
  }
  return std::nullopt;
}

// The quantities in the names of the formulas.
std::string_view quantity_name(Quantity quantity) {
  // Indexed by the enumerator's numeric value, so the order here must be that of Quantity. An
  // enumerator inserted in the middle would shift the names after it without a compile error.
  constexpr std::array<std::u8string_view, 17> names = {u8"R1", u8"R2",  u8"Uк",  u8"Iк",  u8"φ",   u8"Ir",
                                                        u8"Ia", u8"I",   u8"UR1", u8"f2",  u8"f2°", u8"Ur",
                                                        u8"Ua", u8"Uвх", u8"fs",  u8"fs°", u8"IR2"};
  return utf8(names[static_cast<std::size_t>(quantity)]);
}

// The twelve steps' formulas, in the names above.
std::string_view formula(int step) {
  constexpr std::array<std::u8string_view, 12> formulas = {
      u8"Ir = Iк·sin(90° − φ) + Uк/R2",
      u8"Ia = Iк·cos(90° − φ)",
      u8"I = √(Ir² + Ia²)",
      u8"UR1 = R1·√(Ir² + Ia²)",
      u8"f2 = arctg(Ir/Ia)",
      u8"f2° = f2·180/π",
      u8"Ur = UR1·sin f2 + Uк",
      u8"Ua = UR1·cos f2",
      u8"Uвх = √(Ur² + Ua²)",
      u8"fs = arctg(Ur/Ua)",
      u8"fs° = fs·180/π",
      u8"IR2 = Uк/R2",
  };
  // Steps count from 1: step 1 reads element 0 and step 12 element 11. Another number gives an
  // empty formula rather than a read outside the array.
  return step >= 1 && step <= 12 ? utf8(formulas[static_cast<std::size_t>(step - 1)]) : std::string_view{};
}

std::string_view condition_words(fault::Condition condition) {
  switch (condition) {
    case fault::Condition::invalid:
      return utf8(u8"Недопустимая операция (у неё нет значения)");
    case fault::Condition::divide_by_zero:
      return utf8(u8"Деление на ноль");
    case fault::Condition::overflow:
      break;
  }
  return utf8(u8"Переполнение (результат больше 1.7976931348623157e+308)");
}

// A square root has no sign between two operands; fault_explanation writes it separately and does
// not ask for one here.
std::string_view operation_sign(fault::Operation operation) {
  switch (operation) {
    case fault::Operation::add:
      return " + ";
    case fault::Operation::subtract:
      return utf8(u8" − ");
    case fault::Operation::multiply:
      return utf8(u8" · ");
    case fault::Operation::divide:
    case fault::Operation::square_root:
      break;
  }
  return " / ";
}

// Whether bytes of an answer can be shown as they are: the console's
// answers are in the terminal's set, the page's in code page 866; only
// printable ASCII reads the same in every one.
bool printable_ascii(std::string_view text) {
  // Bytes from 80 up fail whether char is signed (they are below ' ') or unsigned (they are above
  // '~'). Control characters such as a tab fail too, and empty text passes.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

void add_quoted(Words& words, std::string_view text) {
  words.add(utf8(u8"«"));
  words.add(text);
  words.add(utf8(u8"»"));
}

// Digits come out lowest first, so they fill the buffer from its end: 305 puts '5' at index 23,
// '0' at 22 and '3' at 21, and the view starts at 24 - 3 = 21. The do loop runs once even for 0,
// which gives "0"; a 64-bit size needs at most 20 places.
void add_number(Words& words, std::size_t n) {
  char digits[24];
  std::size_t size = 0;
  do {
    digits[sizeof digits - 1 - size++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  words.add({digits + sizeof digits - size, size});
}

// Why the number read is not what was typed, for the kinds of answer that
// hold none or more than it.
void add_reason(Words& words, const AnswerReading& reading) {
  using Kind = AnswerReading::Kind;
  switch (reading.kind) {
    case Kind::empty:
      words.add(utf8(u8"ответ пуст"));
      return;
    case Kind::untaken_infinity:
      words.add(utf8(u8"бесконечность пишется +INF или -INF"));
      return;
    case Kind::untaken_nan:
      words.add(utf8(u8"не-число пишется +NAN или -NAN"));
      return;
    case Kind::no_number:
      // With a decimal comma, a reading without a number leaves the switch instead, since the
      // comma message below tells the person more than that no number was found.
      if (!reading.decimal_comma) {
        if (printable_ascii(reading.unread)) {
          words.add(utf8(u8"в "));
          add_quoted(words, reading.unread);
          words.add(utf8(u8" нет числа"));
        } else {
          words.add(utf8(u8"в ответе нет числа"));
        }
        return;
      }
      break;
    case Kind::number:
      break;
  }
  // The comma is tested before the unread text, so an answer with both gets the comma message
  // alone.
  if (reading.decimal_comma) {
    words.add(utf8(u8"запятая заканчивает число, с точкой было бы "));
    words.add_value(reading.with_point);
  } else if (!reading.unread.empty()) {
    if (printable_ascii(reading.unread)) {
      add_quoted(words, reading.unread);
      words.add(utf8(u8" не прочитано"));
    } else {
      words.add(utf8(u8"конец ответа после числа не прочитан"));
    }
  }
}

// Has to agree with add_reason: true exactly where that function adds words. Otherwise
// answer_notice would write a separator with nothing after it.
bool needs_reason(const AnswerReading& reading) {
  return reading.kind != AnswerReading::Kind::number || reading.decimal_comma || !reading.unread.empty();
}

// The set is walked twice because the opening words depend on whether one answer or several are
// named. The names then follow in the numeric order of Input, not in an order of importance.
void add_advice(Words& words, InputSet answers) {
  int count = 0;
  for (int i = 0; i < input_count; ++i) {
    count += (answers & input_bit(static_cast<Input>(i))) != 0 ? 1 : 0;
  }
  words.add(count == 1 ? utf8(u8"Измените ответ: ") : utf8(u8"Измените один из ответов: "));
  const char* separator = "";
  for (int i = 0; i < input_count; ++i) {
    const auto input = static_cast<Input>(i);
    if ((answers & input_bit(input)) != 0) {
      words.add(separator);
      words.add(answer_name(input));
      separator = ", ";
    }
  }
  words.add(".\n");
}

}  // namespace

std::size_t words_as_utf8(std::string_view utf8, char* out, std::size_t room) { return utf8.copy(out, room); }

// The copy is limited to the room left, so size_ never passes capacity and further calls on a full
// buffer add nothing. The limit counts bytes, not letters.
void Words::add(std::string_view text) {
  const std::size_t taken = text.copy(bytes_.data() + size_, capacity - size_);
  size_ += taken;
}

// The formatter writes no terminating zero, so its returned length has to bound the view.
void Words::add_value(double x) {
  char text[shortest_capacity];
  add({text, format_shortest(x, text)});
}

Words answer_notice(Prompt question, const AnswerReading& reading, std::size_t line_size, std::size_t kept_at_most,
                    std::size_t replaced) {
  Words words;
  const std::optional<Input> input = input_of(question);
  const bool long_line = line_size > kept_at_most;
  // An answer read as typed has no overflow, no dropped end, no replaced character and no reason
  // to give; it gets no notice.
  if (!input || (!reading.conversion.overflow && !long_line && replaced == 0 && !needs_reason(reading))) {
    return words;
  }
  // The first remark after the opening words takes a colon, later ones a semicolon. For "1,5" the
  // notice opens with the value 1, then a colon, then the comma remark with 1.5. If there is no
  // reason to give, the colon passes on to the line length or the replaced characters.
  const char* separator = ": ";
  // After an overflow neither the value nor a reason is given, but the remarks on the line length
  // and the replaced characters can still follow.
  if (reading.conversion.overflow) {
    words.add(utf8(u8"Переполнение: число больше наибольшего 80-битного (около 1.19e4932), консоль остановится "));
    words.add(*input == Input::u01 || *input == Input::ik1 ? utf8(u8"после ответа на угол")
                                                           : utf8(u8"сразу после этого ответа"));
    separator = "; ";
  } else {
    words.add(utf8(u8"Прочитано "));
    words.add_value(reading.conversion.value);
    if (needs_reason(reading)) {
      words.add(separator);
      add_reason(words, reading);
      separator = "; ";
    }
  }
  if (long_line) {
    words.add(separator);
    words.add(utf8(u8"строка длиной "));
    add_number(words, line_size);
    words.add(utf8(u8" байт, взяты первые "));
    add_number(words, kept_at_most);
    separator = "; ";
  }
  if (replaced > 0) {
    words.add(separator);
    words.add(utf8(u8"знаков, которых нет в кодовой странице 866: "));
    add_number(words, replaced);
    words.add(utf8(u8", они прочитаны как «?»"));
  }
  words.add(".\n");
  return words;
}

Words answer_hint(Prompt question, const AnswerReading& reading, std::size_t line_size, std::size_t kept_at_most,
                  std::size_t replaced) {
  Words words = answer_notice(question, reading, line_size, kept_at_most, replaced);
  // An empty notice can mean an answer read as typed or a question without a decimal answer, so
  // the question is checked again and only the first case shows a value. An overflow does not get
  // here, as its notice is not empty.
  if (words.empty() && input_of(question)) {
    words.add(utf8(u8"Прочитано "));
    words.add_value(reading.conversion.value);
    words.add(".\n");
  }
  return words;
}

Words conversion_overflow_explanation(Prompt question) {
  Words words;
  const std::optional<Input> input = input_of(question);
  if (!input) {
    return words;
  }
  words.add(utf8(u8"Переполнение при чтении ответа: "));
  words.add(answer_name(*input));
  words.add(utf8(u8". Число больше наибольшего 80-битного (около 1.19e4932), в котором консоль переводит ответ.\n"));
  // A set of one bit, so the advice takes its singular wording.
  add_advice(words, input_bit(*input));
  return words;
}

// The inputs must be those the computation was run with: the operands listed at the end are looked
// up in both the inputs and the results, and would otherwise not match the operation shown.
Words fault_explanation(const Computation& computation, const CircuitInputs& in) {
  Words words;
  if (!computation.fault) {
    return words;
  }
  const Fault& fault = *computation.fault;
  words.add(condition_words(fault.condition));
  words.add(utf8(u8" на шаге "));
  add_number(words, static_cast<std::size_t>(fault.step));
  words.add(": ");
  words.add(formula(fault.step));
  words.add(".\n");
  words.add(utf8(u8"Операция: "));
  // A root has one operand, so only the left value is shown, inside the root sign.
  if (fault.operation == fault::Operation::square_root) {
    words.add(utf8(u8"√("));
    words.add_value(fault.left);
    words.add(")");
  } else {
    words.add_value(fault.left);
    words.add(operation_sign(fault.operation));
    words.add_value(fault.right);
  }
  words.add(utf8(u8"; значения шага: "));
  const char* separator = "";
  // Lists the step's quantities by name, which ties the bare numbers of the failed operation to
  // the symbols in the formula above.
  for (const Quantity quantity : step_operands(fault.step)) {
    words.add(separator);
    words.add(quantity_name(quantity));
    words.add(" = ");
    words.add_value(value_of(quantity, in, computation.results));
    separator = ", ";
  }
  words.add(".\n");
  add_advice(words, computation.answers_to_change);
  return words;
}

}  // namespace coilcalc
