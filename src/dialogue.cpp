#include "dialogue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

#include "circuit.h"
#include "fault.h"
#include "numbers/conversion.h"

namespace coilcalc {
namespace {

// What a run writes on standard error besides a fault line: the line after
// it, and the message of a square root of a NaN with its sign bit set,
// after which the run goes on.
constexpr std::string_view termination_line = "Abnormal program termination\r\n";
static_assert(termination_line.size() == 30);
constexpr std::string_view square_root_message = "sqrt: DOMAIN error\n";

// The numbers of the three result lines, a line of n pieces holding n - 1;
// the pieces written around them are one more, since where one line ends
// and the next begins no number stands between the two, and they are
// joined.
constexpr std::size_t result_numbers = (l1_pieces - 1) + (l2_pieces - 1) + (l3_pieces - 1);
constexpr std::size_t result_pieces = result_numbers + 1;

// The texts as the output writes them fastest, prepared once: each prompt,
// and the fixed pieces around the numbers of the result lines.
struct OutputTexts {
  explicit OutputTexts(const Texts& texts) {
    for (std::size_t i = 0; i < prompt_count; ++i) {
      prompts[i] = PaddedText{texts.prompts[i]};
    }
    std::size_t next = 0;
    std::string_view end_of_line_before;
    const std::array<std::span<const std::string_view>, 3> lines = {texts.l1, texts.l2, texts.l3};
    for (const std::span<const std::string_view> line : lines) {
      results[next++] = PaddedText{end_of_line_before, line[0]};
      for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        results[next++] = PaddedText{line[i]};
      }
      end_of_line_before = line.back();
    }
    results[next] = PaddedText{end_of_line_before};
  }

  std::array<PaddedText, prompt_count> prompts;
  std::array<PaddedText, result_pieces> results;
};

void write_results(Output& out, const OutputTexts& texts, const CircuitResults& r) {
  const auto numbers = std::to_array({r.Us, r.fsg, r.u2r, r.f22, r.ii, r.r2_current});
  static_assert(std::tuple_size_v<decltype(numbers)> == result_numbers);
  out.write_with_numbers(texts.results, numbers);
}

// How the steps end: with an exit status, or at a fault that stops the run.
struct Ending {
  int status = status_done;
  std::optional<fault::Condition> fault;
};

Ending ended(int status) { return {status, std::nullopt}; }
Ending stopped_at(fault::Condition condition) { return {fault::exit_status, condition}; }

Ending run_steps(LineReader& input, Output& output, const ErrorStream& errors, const OutputTexts& texts) {
  std::array<Conversion, prompt_count> conversions{};  // of the answers, by their prompts

  // Asks the question and converts its answer as soon as it is read, while
  // its bytes are still the reader's; false when the input ends first. The
  // conversion is pure: an overflow stops the run only where the dialogue
  // takes the value.
  const auto read_answer = [&](Prompt question) {
    const std::optional<std::string_view> answer = input.ask(question, texts.prompts[question]);
    if (!answer) {
      return false;
    }
    conversions[question] = convert_decimal(*answer);
    return true;
  };
  // The first of these answers, in this order, whose value overflows.
  const auto overflowed = [&](std::span<const Prompt> order) -> std::optional<Prompt> {
    for (const Prompt question : order) {
      if (conversions[question].overflow) [[unlikely]] {
        return question;
      }
    }
    return std::nullopt;
  };

  const double p = compute_pi();
  for (const Prompt question : resistor_conversion_order) {
    if (!read_answer(question)) {
      return ended(status_input_ended);
    }
    if (overflowed({&question, 1})) {
      return stopped_at(fault::Condition::overflow);
    }
  }
  const double R1 = conversions[ask_r1].value;
  const double R2 = conversions[ask_r2].value;

  std::int16_t k = 1;
  while (k == 1) {
    // In the order they are asked for.
    if (!read_answer(ask_coil_voltage) || !read_answer(ask_coil_current) || !read_answer(ask_angle)) {
      return ended(status_input_ended);
    }
    if (overflowed(coil_conversion_order)) {
      return stopped_at(fault::Condition::overflow);
    }
    const double u01 = conversions[ask_coil_voltage].value;
    const double ik1 = conversions[ask_coil_current].value;
    const double ff1 = conversions[ask_angle].value;

    const Computation computation = compute({R1, R2, p, u01, ik1, ff1});
    // The square-root messages come before the result lines or the fault.
    for (int i = 0; i < computation.square_root_messages; ++i) {
      output.flush();
      errors.write(square_root_message);
    }
    if (computation.fault) [[unlikely]] {
      return stopped_at(computation.fault->condition);
    }
    write_results(output, texts, computation.results);

    const std::optional<std::string_view> k_answer = input.ask(ask_continue, texts.prompts[ask_continue]);
    if (!k_answer) {
      return ended(status_done);
    }
    k = convert_integer(*k_answer);
  }
  return ended(status_done);
}

}  // namespace

int run_dialogue(LineReader& input, Output& output, const ErrorStream& errors, const Texts& texts) {
  const Ending ending = run_steps(input, output, errors, OutputTexts(texts));
  // Whatever was written goes out, the prompt that found no answer too, and
  // before anything more on standard error.
  output.flush();
  if (ending.fault) {
    errors.write(fault::fault_line(*ending.fault));
    errors.write(termination_line);
  }
  if (input.refused_mark() != RefusedMark::none) {
    errors.write(utf16_input_message(input.refused_mark() == RefusedMark::utf16_little_endian));
    return status_unusable_input;
  }
  return ending.status;
}

}  // namespace coilcalc
