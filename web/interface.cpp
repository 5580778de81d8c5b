// The page's C interface to the core: the same conversion, computation and
// "%6.3f" format as the console program, exported from the page's
// WebAssembly build. The page computes nothing itself.
//
// Every double crosses the boundary in the module's memory, never as a
// JavaScript number, so that the sign and payload of a NaN arrive as the
// core made them: the page reads the values' bytes, and hands the core the
// addresses of values it holds.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "circuit.h"
#include "console/answer.h"
#include "numbers/conversion.h"
#include "numbers/format.h"
#include "texts/cp866_unicode.h"

namespace {

using coilcalc::answer_capacity;

// The five answers of an iteration, in the order of the page's fields.
enum Field : int { field_r1, field_r2, field_voltage, field_current, field_angle, field_count };

// One answer as the console reads it from a line of code page 866 bytes.
struct AnswerReading {
  double value;
  std::uint32_t line_size;  // bytes of the line, up to its end
  std::uint32_t kept_size;  // of them kept as the answer
  std::uint32_t overflow;   // 1: the conversion stops the console with "Overflow"
  char kept[answer_capacity + 1];
};

// One iteration: every named quantity in the order of the steps that give
// them, then what the computation reported. After a fault only the
// quantities of the steps before it hold values of the computation.
struct IterationReport {
  coilcalc::CircuitResults quantities;  // twelve doubles, ir first and r2_current last
  double left;                          // the faulting operation's operands
  double right;
  std::int32_t square_root_messages;
  std::int32_t faulted;  // 1 when the next four say which fault stopped it
  std::int32_t condition;
  std::int32_t step;
  std::int32_t operation;
};

// The page reads these at fixed offsets (core.js).
static_assert(offsetof(AnswerReading, line_size) == 8 && offsetof(AnswerReading, kept_size) == 12 &&
              offsetof(AnswerReading, overflow) == 16 && offsetof(AnswerReading, kept) == 20);
static_assert(offsetof(IterationReport, quantities) == 0 && sizeof(coilcalc::CircuitResults) == 96 &&
              offsetof(IterationReport, left) == 96 && offsetof(IterationReport, right) == 104 &&
              offsetof(IterationReport, square_root_messages) == 112 && offsetof(IterationReport, faulted) == 116 &&
              offsetof(IterationReport, condition) == 120 && offsetof(IterationReport, step) == 124 &&
              offsetof(IterationReport, operation) == 128);

std::vector<char16_t> text;  // what the page writes a field's text into
std::vector<char> bytes;     // the text as code page 866 bytes
double inputs[field_count];
AnswerReading reading;
IterationReport report;
char formatted[coilcalc::fixed3_capacity + 1];

std::string_view typed_bytes(std::size_t units) {
  bytes.resize(units);
  return {bytes.data(), coilcalc::cp866_of_typed({text.data(), units}, bytes.data())};
}

const IterationReport* report_of(const coilcalc::CircuitInputs& in) {
  const coilcalc::Computation computation = coilcalc::compute(in);
  report = {};
  report.quantities = computation.results;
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

coilcalc::CircuitInputs entered(double angle) {
  static const double p = coilcalc::compute_pi();
  return {inputs[field_r1], inputs[field_r2], p, inputs[field_voltage], inputs[field_current], angle};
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
  reading = {};
  reading.value = conversion.value;
  reading.line_size = static_cast<std::uint32_t>(kept.line_size);
  reading.kept_size = static_cast<std::uint32_t>(kept.answer.size);
  reading.overflow = conversion.overflow ? 1 : 0;
  kept.answer.view().copy(reading.kept, answer_capacity);
  if (field >= 0 && field < field_count) {
    inputs[field] = conversion.value;
  }
  return &reading;
}

// One iteration with the answers read last.
EMSCRIPTEN_KEEPALIVE const IterationReport* coilcalc_compute() { return report_of(entered(inputs[field_angle])); }

// The same at another angle, in whole degrees: the page's sweep.
EMSCRIPTEN_KEEPALIVE const IterationReport* coilcalc_compute_at(int degrees) { return report_of(entered(degrees)); }

// "%6.3f" of the double at this address, zero-terminated.
EMSCRIPTEN_KEEPALIVE const char* coilcalc_format(const double* x) {
  formatted[coilcalc::format_fixed3(*x, formatted)] = '\0';
  return formatted;
}

}  // extern "C"
