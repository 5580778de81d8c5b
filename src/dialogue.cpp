#include "dialogue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "circuit.h"
#include "fault.h"
#include "numbers/conversion.h"

namespace coilcalc {
namespace {

// The texts as the output writes them fastest, prepared once: each prompt,
// and the fixed pieces around the six numbers of the result lines, joined
// where no number stands between them (the end of the first line with the
// start of the second, the end of the second with the start of the third).
struct OutputTexts {
  explicit OutputTexts(const Texts& texts)
      : results{PaddedText{texts.l1[0]},               // before Us
                PaddedText{texts.l1[1]},               // before fsg
                PaddedText{texts.l1[2], texts.l2[0]},  // before u2r
                PaddedText{texts.l2[1]},               // before f22
                PaddedText{texts.l2[2]},               // before ii
                PaddedText{texts.l2[3], texts.l3[0]},  // before the current through R2
                PaddedText{texts.l3[1]}} {             // the end of the last line
    for (std::size_t i = 0; i < prompt_count; ++i) {
      prompts[i] = PaddedText{texts.prompts[i]};
    }
  }

  std::array<PaddedText, prompt_count> prompts;
  std::array<PaddedText, 7> results;
};

void write_results(Output& out, const OutputTexts& texts, const CircuitResults& r) {
  const std::array<double, 6> numbers = {r.Us, r.fsg, r.u2r, r.f22, r.ii, r.r2_current};
  out.write_with_numbers(texts.results, numbers);
}

// The value of a converted answer; its overflow stops the run.
double value_of(const Conversion& conversion) {
  if (conversion.overflow) [[unlikely]] {
    fault::stop(fault::Condition::overflow);
  }
  return conversion.value;
}

// The results of an iteration, or its fault stop, with the square-root
// messages due before either.
const CircuitResults& checked(const Computation& computation) {
  for (int i = 0; i < computation.square_root_messages; ++i) {
    fault::write_square_root_message();
  }
  if (computation.fault) [[unlikely]] {
    fault::stop(computation.fault->condition);
  }
  return computation.results;
}

int run_steps(LineReader& input, Output& output, const OutputTexts& texts) {
  // Each answer is converted as soon as it is read, while its bytes are
  // still the reader's. The conversion is pure: its overflow stops the run
  // only where value_of takes the value, after all three coil answers.
  const auto read_decimal = [&](Prompt prompt) -> std::optional<Conversion> {
    const std::optional<std::string_view> answer = input.ask(prompt, texts.prompts[prompt]);
    if (!answer) {
      return std::nullopt;
    }
    return convert_decimal(*answer);
  };

  const double p = compute_pi();
  std::int16_t k = 1;

  const auto R11 = read_decimal(ask_r1);
  if (!R11) {
    return status_input_ended;
  }
  const double R1 = value_of(*R11);

  const auto R22 = read_decimal(ask_r2);
  if (!R22) {
    return status_input_ended;
  }
  const double R2 = value_of(*R22);

  while (k == 1) {
    const auto U0 = read_decimal(ask_coil_voltage);
    if (!U0) {
      return status_input_ended;
    }
    const auto ik = read_decimal(ask_coil_current);
    if (!ik) {
      return status_input_ended;
    }
    const auto ff = read_decimal(ask_angle);
    if (!ff) {
      return status_input_ended;
    }
    // All three answers are in before any value is taken, in this order.
    const double u01 = value_of(*U0);
    const double ff1 = value_of(*ff);
    const double ik1 = value_of(*ik);

    const Computation computation = compute({R1, R2, p, u01, ik1, ff1});
    write_results(output, texts, checked(computation));

    const std::optional<std::string_view> k1 = input.ask(ask_continue, texts.prompts[ask_continue]);
    if (!k1) {
      return status_done;
    }
    k = convert_integer(*k1);
  }
  return status_done;
}

}  // namespace

int run_dialogue(LineReader& input, Output& output, const Texts& texts) {
  const int status = run_steps(input, output, OutputTexts(texts));
  // Whatever was written goes out, the prompt that found no answer too.
  output.flush();
  return status;
}

}  // namespace coilcalc
