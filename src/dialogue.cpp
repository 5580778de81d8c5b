#include "dialogue.h"

#include <cstdint>

#include "circuit.h"
#include "numbers/conversion.h"

namespace coilcalc {
namespace {

void write_results(Output& out, const Texts& texts, const CircuitResults& r) {
  out.write(texts.l1[0]);
  out.write_number(r.Us);
  out.write(texts.l1[1]);
  out.write_number(r.fsg);
  out.write(texts.l1[2]);

  out.write(texts.l2[0]);
  out.write_number(r.u2r);
  out.write(texts.l2[1]);
  out.write_number(r.f22);
  out.write(texts.l2[2]);
  out.write_number(r.ii);
  out.write(texts.l2[3]);

  out.write(texts.l3[0]);
  out.write_number(r.r2_current);
  out.write(texts.l3[1]);
}

int run_steps(LineReader& input, Output& output, const Texts& texts) {
  const auto ask = [&](Prompt prompt) { return input.ask(prompt, texts.prompts[prompt]); };

  const double p = compute_pi();
  std::int16_t k = 1;

  const auto R11 = ask(ask_r1);
  if (!R11) {
    return status_input_ended;
  }
  const double R1 = convert_decimal(R11->view());

  const auto R22 = ask(ask_r2);
  if (!R22) {
    return status_input_ended;
  }
  const double R2 = convert_decimal(R22->view());

  while (k == 1) {
    const auto U0 = ask(ask_coil_voltage);
    if (!U0) {
      return status_input_ended;
    }
    const auto ik = ask(ask_coil_current);
    if (!ik) {
      return status_input_ended;
    }
    const auto ff = ask(ask_angle);
    if (!ff) {
      return status_input_ended;
    }
    // All three answers are in before any is converted, in this order.
    const double u01 = convert_decimal(U0->view());
    const double ff1 = convert_decimal(ff->view());
    const double ik1 = convert_decimal(ik->view());

    write_results(output, texts, compute({R1, R2, p, u01, ik1, ff1}));

    const auto k1 = ask(ask_continue);
    if (!k1) {
      return status_done;
    }
    k = convert_integer(k1->view());
  }
  return status_done;
}

}  // namespace

int run_dialogue(LineReader& input, Output& output, const Texts& texts) {
  const int status = run_steps(input, output, texts);
  // Whatever was written goes out, the prompt that found no answer too.
  output.flush();
  return status;
}

}  // namespace coilcalc
