#include "dialogue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

#include "circuit.h"
#include "console/answer.h"
#include "fault.h"
#include "numbers/conversion.h"
#include "numbers/reading.h"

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

// What a person at the terminal hears on standard error, after the output
// written so far: a notice of an answer, the explanation of a fault; nothing
// where no encoder is given (files and pipes).
class Speaker {
 public:
  Speaker(Output& output, const ErrorStream& errors, WordsEncoder encode)
      : output_(output), errors_(errors), encode_(encode) {}

  [[nodiscard]] bool listened_to() const { return encode_ != nullptr; }

  void say(const Words& words) const {
    if (encode_ == nullptr || words.empty()) {
      return;
    }
    output_.flush();
    // Four bytes at most for each byte of UTF-8, in any set.
    std::array<char, 4 * Words::capacity> bytes{};
    errors_.write({bytes.data(), encode_(words.view(), bytes.data(), bytes.size())});
  }

 private:
  Output& output_;
  const ErrorStream& errors_;
  WordsEncoder encode_;
};

// How the steps end: with an exit status, or at a fault that stops the run,
// and why, for a person at the terminal.
struct Ending {
  int status = status_done;
  std::optional<fault::Condition> fault;
  Words explanation;
};

Ending ended(int status) { return {status, std::nullopt, {}}; }
Ending stopped_at(fault::Condition condition, const Words& explanation) {
  return {fault::exit_status, condition, explanation};
}

Ending run_steps(LineReader& input, Output& output, const ErrorStream& errors, const Speaker& speaker,
                 const OutputTexts& texts) {
  std::array<Conversion, prompt_count> conversions{};  // of the answers, by their prompts

  // Asks the question and converts its answer as soon as it is read, while
  // its bytes are still the reader's; false when the input ends first. The
  // conversion is pure: an overflow stops the run only where the dialogue
  // takes the value.
  const auto read_decimal = [&](Prompt question) {
    const std::optional<std::string_view> answer = input.ask(question, texts.prompts[question]);
    if (!answer) {
      return false;
    }
    conversions[question] = convert_decimal(*answer);
    if (speaker.listened_to()) [[unlikely]] {
      speaker.say(answer_notice(question, read_answer(*answer), input.line_size_of(*answer), answer_capacity,
                                input.replaced_in(*answer)));
    }
    return true;
  };
  const auto overflow_stop = [&](Prompt question) {
    return stopped_at(fault::Condition::overflow,
                      speaker.listened_to() ? conversion_overflow_explanation(question) : Words{});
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
    if (!read_decimal(question)) {
      return ended(status_input_ended);
    }
    if (overflowed({&question, 1})) {
      return overflow_stop(question);
    }
  }
  const double R1 = conversions[ask_r1].value;
  const double R2 = conversions[ask_r2].value;

  std::int16_t k = 1;
  while (k == 1) {
    // In the order they are asked for.
    if (!read_decimal(ask_coil_voltage) || !read_decimal(ask_coil_current) || !read_decimal(ask_angle)) {
      return ended(status_input_ended);
    }
    if (const std::optional<Prompt> question = overflowed(coil_conversion_order)) {
      return overflow_stop(*question);
    }
    const double u01 = conversions[ask_coil_voltage].value;
    const double ik1 = conversions[ask_coil_current].value;
    const double ff1 = conversions[ask_angle].value;

    const CircuitInputs inputs{R1, R2, p, u01, ik1, ff1};
    const Computation computation = compute(inputs);
    // The square-root messages come before the result lines or the fault.
    for (int i = 0; i < computation.square_root_messages; ++i) {
      output.flush();
      errors.write(square_root_message);
    }
    if (computation.fault) [[unlikely]] {
      return stopped_at(computation.fault->condition,
                        speaker.listened_to() ? fault_explanation(computation, inputs) : Words{});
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

int run_dialogue(LineReader& input, Output& output, const ErrorStream& errors, const Texts& texts,
                 WordsEncoder notices) {
  const Speaker speaker(output, errors, notices);
  const Ending ending = run_steps(input, output, errors, speaker, OutputTexts(texts));
  // Whatever was written goes out, the prompt that found no answer too, and
  // before anything more on standard error.
  output.flush();
  if (ending.fault) {
    errors.write(fault::fault_line(*ending.fault));
    errors.write(termination_line);
    speaker.say(ending.explanation);
  }
  if (input.refused_mark() != RefusedMark::none) {
    errors.write(utf16_input_message(input.refused_mark() == RefusedMark::utf16_little_endian));
    return status_unusable_input;
  }
  return ending.status;
}

}  // namespace coilcalc
