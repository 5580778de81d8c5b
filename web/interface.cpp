// The page's C interface to the core: the same conversion, computation and
// "%6.3f" format as the console program, exported from the page's
// WebAssembly build. The page computes nothing itself.
//
// Every double crosses the boundary in the module's memory, never as a
// JavaScript number, so that the sign and payload of a NaN arrive as the
// core made them: the page reads the values' bytes, and hands the core the
// addresses of values it holds.

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "circuit.h"
#include "console/answer.h"
#include "dialogue.h"
#include "fault.h"
#include "numbers/conversion.h"
#include "numbers/format.h"
#include "numbers/reading.h"
#include "texts/cp866_unicode.h"
#include "texts/explanations.h"
#include "texts/texts.h"

namespace {

using coilcalc::answer_capacity;

// The five answers of an iteration, numbered as the dialogue's prompts; the
// page's fields by these numbers.
constexpr int field_count = coilcalc::ask_continue;
constexpr std::array<std::string_view, field_count> field_names = {"r1", "r2", "voltage", "current", "angle"};

// One answer as the console reads it from a line of code page 866 bytes.
struct AnswerReading {
  double value;
  std::uint32_t line_size;  // bytes of the line, up to its end
  std::uint32_t kept_size;  // of them kept as the answer
  std::uint32_t overflow;   // 1: the conversion stops the console with "Overflow"
  // 1: a comma ends the number where a point would make another ("1,5").
  std::uint32_t decimal_comma;
  char kept[answer_capacity + 1];
};

// One iteration: every named quantity in the order of the steps that give
// them, then what the computation reported. After a fault only the
// quantities of the steps before it hold values of the computation.
struct IterationReport {
  double quantities[coilcalc::named_results.size()];  // in the order of list_quantities
  double left;                                        // the faulting operation's operands
  double right;
  std::int32_t square_root_messages;
  std::int32_t faulted;  // 1 when the next four say which fault stopped it
  std::int32_t condition;
  std::int32_t step;
  std::int32_t operation;
};

// The page reads these at fixed offsets (core.js, LAYOUT).
static_assert(offsetof(AnswerReading, line_size) == 8 && offsetof(AnswerReading, kept_size) == 12 &&
              offsetof(AnswerReading, overflow) == 16 && offsetof(AnswerReading, decimal_comma) == 20 &&
              offsetof(AnswerReading, kept) == 24);
static_assert(offsetof(IterationReport, quantities) == 0 && sizeof(IterationReport::quantities) == 96 &&
              offsetof(IterationReport, left) == 96 && offsetof(IterationReport, right) == 104 &&
              offsetof(IterationReport, square_root_messages) == 112 && offsetof(IterationReport, faulted) == 116 &&
              offsetof(IterationReport, condition) == 120 && offsetof(IterationReport, step) == 124 &&
              offsetof(IterationReport, operation) == 128);

std::vector<char16_t> text;  // what the page writes a field's text into
std::vector<char> bytes;     // the text as code page 866 bytes
double inputs[field_count];
AnswerReading reading;
IterationReport report;
// What the page shows under each field, and why the last iteration
// stopped: the console's words, zero-terminated.
std::array<coilcalc::Words, field_count> hints;
std::array<bool, field_count> overflowed{};
coilcalc::Words explanation;
std::uint32_t answers_to_change = 0;
char formatted[coilcalc::fixed3_capacity + 1];
std::string name_list;  // the last list of names asked for
double coil_current_direction;

std::string_view typed_bytes(std::size_t units) {
  bytes.resize(units);
  return {bytes.data(), coilcalc::cp866_of_typed({text.data(), units}, bytes.data())};
}

const char* zero_terminated(coilcalc::Words& words) {
  words.add(std::string_view("\0", 1));
  return words.view().data();
}

const IterationReport* report_of(const coilcalc::CircuitInputs& in) {
  const coilcalc::Computation computation = coilcalc::compute(in);
  report = {};
  for (std::size_t i = 0; i < coilcalc::named_results.size(); ++i) {
    report.quantities[i] = computation.results.*coilcalc::named_results[i].member;
  }
  report.square_root_messages = computation.square_root_messages;
  if (computation.fault) {
    const coilcalc::Fault& fault = *computation.fault;
    report.faulted = 1;
    report.condition = static_cast<std::int32_t>(fault.condition);
    report.step = fault.step;
    report.operation = static_cast<std::int32_t>(fault.operation);
    report.left = fault.left;
    report.right = fault.right;
  }
  return &report;
}

// Each name followed by a zero byte, and one more after the last.
std::string joined(std::span<const std::string_view> names) {
  std::string list;
  for (const std::string_view name : names) {
    list.append(name);
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

std::vector<std::string_view> field_names_of(std::span<const coilcalc::Prompt> prompts) {
  std::vector<std::string_view> names;
  for (const coilcalc::Prompt prompt : prompts) {
    names.push_back(field_names[prompt]);
  }
  return names;
}

// Keeps the list for the page to read.
const char* for_the_page(std::string list) {
  name_list = std::move(list);
  return name_list.data();
}

coilcalc::CircuitInputs entered(double angle) {
  static const double p = coilcalc::compute_pi();
  return {inputs[coilcalc::ask_r1],           inputs[coilcalc::ask_r2],           p,
          inputs[coilcalc::ask_coil_voltage], inputs[coilcalc::ask_coil_current], angle};
}

}  // namespace

extern "C" {

// Room for a field's text of this many UTF-16 code units.
EMSCRIPTEN_KEEPALIVE char16_t* coilcalc_text(std::size_t units) {
  text.resize(units);
  return text.data();
}

// The text's code page 866 bytes, one a character, '?' for a character the
// code page lacks: what the console reads for it. Their number; the bytes
// are at coilcalc_bytes().
EMSCRIPTEN_KEEPALIVE std::size_t coilcalc_typed_bytes(std::size_t units) { return typed_bytes(units).size(); }
EMSCRIPTEN_KEEPALIVE const char* coilcalc_bytes() { return bytes.data(); }

// Reads the text as the answer of a field, as the console reads that line,
// and keeps its value for the computation.
EMSCRIPTEN_KEEPALIVE const AnswerReading* coilcalc_read_answer(int field, std::size_t units) {
  const coilcalc::LineAnswer kept = coilcalc::answer_of_line(typed_bytes(units));
  const coilcalc::Conversion conversion = coilcalc::convert_decimal(kept.answer.view());
  const coilcalc::AnswerReading read = coilcalc::read_answer(kept.answer.view());
  reading = {};
  reading.value = conversion.value;
  reading.line_size = static_cast<std::uint32_t>(kept.line_size);
  reading.kept_size = static_cast<std::uint32_t>(kept.answer.size);
  reading.overflow = conversion.overflow ? 1 : 0;
  reading.decimal_comma = read.decimal_comma ? 1 : 0;
  kept.answer.view().copy(reading.kept, answer_capacity);
  if (field >= 0 && field < field_count) {
    inputs[field] = conversion.value;
    overflowed[field] = conversion.overflow;
    const auto question = static_cast<coilcalc::Prompt>(field);
    hints[field] = coilcalc::answer_hint(question, read, kept.line_size, answer_capacity,
                                         coilcalc::cp866_lacks({text.data(), units}));
  }
  return &reading;
}

// One iteration with the answers read last.
EMSCRIPTEN_KEEPALIVE const IterationReport* coilcalc_compute() {
  return report_of(entered(inputs[coilcalc::ask_angle]));
}

// The same at another angle, in whole degrees: the page's sweep.
EMSCRIPTEN_KEEPALIVE const IterationReport* coilcalc_compute_at(int degrees) { return report_of(entered(degrees)); }

// The lists of names that the page reads here rather than keeping copies of
// the core's orders: what each number it gets means, and the order in which
// the dialogue takes the answers' values, which decides the answer whose
// overflow stops a run. Each name is followed by a zero byte, and the list
// by one more; it lasts until the next list is asked for.

// The fields, by their numbers.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_field_names() { return for_the_page(joined(field_names)); }

// An iteration's quantities, in the order IterationReport holds them.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_quantity_names() {
  std::vector<std::string_view> quantities;
  for (const coilcalc::NamedResult& result : coilcalc::named_results) {
    quantities.push_back(result.name);
  }
  return for_the_page(joined(quantities));
}

// The fault conditions and the watched operations, by their numbers.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_condition_names() {
  return for_the_page(joined(coilcalc::fault::condition_names));
}
EMSCRIPTEN_KEEPALIVE const char* coilcalc_operation_names() {
  return for_the_page(joined(coilcalc::fault::operation_names));
}

// The fields in the order the dialogue takes their values: in a new run R1
// and R2 first, each as soon as it is read, then the coil's three; in a
// continued run (`continued` 1) the coil's three only.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_conversion_order(int continued) {
  std::vector<std::string_view> order;
  if (continued == 0) {
    order = field_names_of(coilcalc::resistor_conversion_order);
  }
  const std::vector<std::string_view> coil = field_names_of(coilcalc::coil_conversion_order);
  order.insert(order.end(), coil.begin(), coil.end());
  return for_the_page(joined(order));
}

// The words under a field after its last reading, as the console says them
// on a terminal (for an answer read as typed, the value read): UTF-8,
// zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_hint(int field) {
  return field >= 0 && field < field_count ? zero_terminated(hints[field]) : "";
}

// Why the console stops on the answers read last, as it says it on a
// terminal after the fault's two lines: the overflow of the first answer,
// in the order the console converts them, that overflows, or the fault of
// the iteration; empty when it does not stop. UTF-8, zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_explanation() {
  explanation = {};
  answers_to_change = 0;
  for (const auto& order : {std::span<const coilcalc::Prompt>(coilcalc::resistor_conversion_order),
                            std::span<const coilcalc::Prompt>(coilcalc::coil_conversion_order)}) {
    for (const coilcalc::Prompt question : order) {
      if (overflowed[question]) {
        explanation = coilcalc::conversion_overflow_explanation(question);
        answers_to_change = 1U << question;
        return zero_terminated(explanation);
      }
    }
  }
  const coilcalc::CircuitInputs in = entered(inputs[coilcalc::ask_angle]);
  const coilcalc::Computation computation = coilcalc::compute(in);
  explanation = coilcalc::fault_explanation(computation, in);
  answers_to_change = computation.answers_to_change;
  return zero_terminated(explanation);
}

// The answers to change for that stop, a bit for each field, R1's lowest.
EMSCRIPTEN_KEEPALIVE std::uint32_t coilcalc_answers_to_change() { return answers_to_change; }

// The direction of the coil current, in degrees from the 0° axis, for the
// answers read last: 90 − φ, the angle whose sine and cosine step 1 takes.
EMSCRIPTEN_KEEPALIVE const double* coilcalc_coil_current_direction() {
  coil_current_direction = 90 - inputs[coilcalc::ask_angle];
  return &coil_current_direction;
}

// "%6.3f" of the double at this address, zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_format(const double* x) {
  formatted[coilcalc::format_fixed3(*x, formatted)] = '\0';
  return formatted;
}

}  // extern "C"
