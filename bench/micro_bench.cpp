// Micro-benchmarks of the pieces of one batch iteration: the decimal
// conversion, the "%6.3f" format, the phasor computation, the arctangent
// (beside the C library's), and whole iterations of the dialogue with memory
// behind its read and write calls.

#include <benchmark/benchmark.h>

#include <sys/types.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "circuit.h"
#include "console/console.h"
#include "dialogue.h"
#include "elementary/arctangent.h"
#include "elementary/sine_cosine.h"
#include "numbers/conversion.h"
#include "numbers/extended80.h"
#include "numbers/format.h"
#include "texts/texts.h"

#if defined(__x86_64__)
#include "x87_scaling.h"
#endif

namespace coilcalc {
namespace {

constexpr double R1 = 10;
constexpr double R2 = 450;

// The coil answers of a realistic batch: a voltage of 1 to 1000 with up to
// three decimals, a current of 0.01 to 10 and an angle of -180 to 180.
struct CoilAnswers {
  std::string voltage;
  std::string current;
  std::string angle;
};

std::string decimal(double value, int decimals) {
  std::array<char, 32> text{};
  const int size = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  return {text.data(), static_cast<std::size_t>(size)};
}

std::vector<CoilAnswers> coil_answers(std::size_t count) {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> voltage(1, 1000);
  std::uniform_real_distribution<double> current(0.01, 10);
  std::uniform_real_distribution<double> angle(-180, 180);
  std::uniform_int_distribution<int> decimals(0, 3);
  std::vector<CoilAnswers> answers;
  for (std::size_t i = 0; i < count; ++i) {
    const int voltage_decimals = decimals(random);
    const int current_decimals = 2 + decimals(random) % 2;
    const int angle_decimals = decimals(random);
    answers.push_back({decimal(voltage(random), voltage_decimals), decimal(current(random), current_decimals),
                       decimal(angle(random), angle_decimals)});
  }
  return answers;
}

std::vector<CircuitInputs> circuit_inputs(const std::vector<CoilAnswers>& answers) {
  std::vector<CircuitInputs> inputs;
  const double p = compute_pi();
  for (const CoilAnswers& a : answers) {
    inputs.push_back({R1, R2, p, convert_decimal(a.voltage).value, convert_decimal(a.current).value,
                      convert_decimal(a.angle).value});
  }
  return inputs;
}

// The six numbers of the result lines of each iteration.
std::vector<double> result_numbers(const std::vector<CircuitInputs>& inputs) {
  std::vector<double> numbers;
  for (const CircuitInputs& in : inputs) {
    const CircuitResults r = compute(in).results;
    numbers.insert(numbers.end(), {r.Us, r.fsg, r.u2r, r.f22, r.ii, r.r2_current});
  }
  return numbers;
}

const std::vector<CoilAnswers>& sample_answers() {
  static const std::vector<CoilAnswers> answers = coil_answers(1024);
  return answers;
}

void BM_DecimalConversion(benchmark::State& state) {
  const auto& answers = sample_answers();
  std::size_t i = 0;
  for (auto _ : state) {
    const CoilAnswers& a = answers[i++ % answers.size()];
    benchmark::DoNotOptimize(convert_decimal(a.voltage).value);
    benchmark::DoNotOptimize(convert_decimal(a.angle).value);
    benchmark::DoNotOptimize(convert_decimal(a.current).value);
  }
  state.SetItemsProcessed(3 * state.iterations());
}
BENCHMARK(BM_DecimalConversion);

// The extended scaling alone, on the kept digits of the same answers: the
// software extended format, and on x86-64 the x87 computation it replaced.
// The conversion itself takes it only off its plain path, which these
// answers seldom leave.
struct KeptDigits {
  std::uint64_t digits;
  int power;
};

const std::vector<KeptDigits>& sample_digits() {
  static const std::vector<KeptDigits> kept = [] {
    std::vector<KeptDigits> all;
    for (const CoilAnswers& a : sample_answers()) {
      for (const std::string* answer : {&a.voltage, &a.angle, &a.current}) {
        const DecimalToken t = tokenize_decimal(*answer);
        all.push_back({t.digits, static_cast<int>(decimal_power(t))});
      }
    }
    return all;
  }();
  return kept;
}

void BM_Scaling(benchmark::State& state) {
  const auto& kept = sample_digits();
  std::size_t i = 0;
  for (auto _ : state) {
    const KeptDigits& k = kept[i++ % kept.size()];
    benchmark::DoNotOptimize(extended80::scale_to_double(k.digits, k.power));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Scaling);

#if defined(__x86_64__)
// Out of line as scale_to_double is, so that the two cost a call each.
[[gnu::noinline]] double x87_scale_to_double(std::uint64_t digits, int power) {
  return static_cast<double>(x87::scale(digits, power));
}

void BM_ScalingX87(benchmark::State& state) {
  const auto& kept = sample_digits();
  std::size_t i = 0;
  for (auto _ : state) {
    const KeptDigits& k = kept[i++ % kept.size()];
    benchmark::DoNotOptimize(x87_scale_to_double(k.digits, k.power));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScalingX87);
#endif

void BM_FormatFixed3(benchmark::State& state) {
  const std::vector<double> numbers = result_numbers(circuit_inputs(sample_answers()));
  std::array<char, fixed3_capacity> text{};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_fixed3(numbers[i++ % numbers.size()], text.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatFixed3);

void BM_Computation(benchmark::State& state) {
  const std::vector<CircuitInputs> inputs = circuit_inputs(sample_answers());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compute(inputs[i++ % inputs.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Computation);

// The arguments the computation gives the sine and cosine: the coil angle
// of each sample answer in radians, (90 - angle) p / 180.
const std::vector<double>& angle_arguments() {
  static const std::vector<double> arguments = [] {
    std::vector<double> out;
    const double p = compute_pi();
    for (const CoilAnswers& a : sample_answers()) {
      out.push_back((90 - convert_decimal(a.angle).value) * p / 180);
    }
    return out;
  }();
  return arguments;
}

// The arguments of the arctangent in the computation, ir / ia and Usr / Usa
// (three in four of them above 1).
const std::vector<double>& quotient_arguments() {
  static const std::vector<double> arguments = [] {
    std::vector<double> quotients;
    for (const CircuitInputs& in : circuit_inputs(sample_answers())) {
      const CircuitResults r = compute(in).results;
      quotients.insert(quotients.end(), {r.ir / r.ia, r.Usr / r.Usa});
    }
    return quotients;
  }();
  return arguments;
}

// The quotients, and as many arguments spread over every magnitude the
// arctangent reduces, 2^-27 to 2^53 (log-uniform, either sign), so that
// every band of it counts.
const std::vector<double>& arctangent_arguments() {
  static const std::vector<double> arguments = [] {
    std::vector<double> all = quotient_arguments();
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> exponent(-27, 53);
    for (std::size_t i = 0, n = all.size(); i < n; ++i) {
      const double magnitude = std::exp2(exponent(random));
      all.push_back((random() & 1) != 0 ? -magnitude : magnitude);
    }
    return all;
  }();
  return arguments;
}

// Our correctly rounded functions and the C library's beside them, for the
// cost per call (callgrind: instructions).
template <const std::vector<double>& (*arguments_of)(), auto function>
void BM_Elementary(benchmark::State& state) {
  const std::vector<double>& arguments = arguments_of();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(function(arguments[i++ % arguments.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}

double library_sine(double x) { return std::sin(x); }
double library_cosine(double x) { return std::cos(x); }
elementary::SineCosine<> library_sine_cosine(double x) { return {std::sin(x), std::cos(x)}; }
double library_arctangent(double x) { return std::atan(x); }

BENCHMARK(BM_Elementary<angle_arguments, elementary::sine>)->Name("BM_Sine");
BENCHMARK(BM_Elementary<angle_arguments, elementary::cosine>)->Name("BM_Cosine");
BENCHMARK(BM_Elementary<angle_arguments, elementary::sine_cosine>)->Name("BM_SineCosine");
BENCHMARK(BM_Elementary<arctangent_arguments, elementary::arctangent>)->Name("BM_Arctangent");
BENCHMARK(BM_Elementary<angle_arguments, library_sine>)->Name("BM_LibrarySine");
BENCHMARK(BM_Elementary<angle_arguments, library_cosine>)->Name("BM_LibraryCosine");
BENCHMARK(BM_Elementary<angle_arguments, library_sine_cosine>)->Name("BM_LibrarySineCosine");
BENCHMARK(BM_Elementary<arctangent_arguments, library_arctangent>)->Name("BM_LibraryArctangent");

// The answers of a whole session in memory, read by the line reader through
// this read call; the output goes nowhere.
std::string_view pending_input;

ssize_t read_memory(int /*fd*/, void* buffer, std::size_t size) {
  const std::size_t n = std::min(size, pending_input.size());
  std::memcpy(buffer, pending_input.data(), n);
  pending_input.remove_prefix(n);
  return static_cast<ssize_t>(n);
}

ssize_t discard(int /*fd*/, const void* /*buffer*/, std::size_t size) { return static_cast<ssize_t>(size); }

const ErrorStream memory_errors(-1, discard);
Output memory_output(-1, discard, memory_errors);
std::optional<LineReader> memory_input;

// One benchmark iteration is a whole session of state.range(0) dialogue
// iterations; the items are the dialogue iterations.
void BM_DialogueIterations(benchmark::State& state) {
  const auto iterations = static_cast<std::size_t>(state.range(0));
  std::string session = "10\n450\n";
  const auto& answers = sample_answers();
  for (std::size_t i = 0; i < iterations; ++i) {
    const CoilAnswers& a = answers[i % answers.size()];
    session += a.voltage + "\n" + a.current + "\n" + a.angle + (i + 1 < iterations ? "\n1\n" : "\n0\n");
  }
  for (auto _ : state) {
    pending_input = session;
    memory_input.emplace(-1, read_memory, memory_output);  // the last one saw its input end
    benchmark::DoNotOptimize(run_dialogue(*memory_input, memory_output, memory_errors, cp866_texts()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DialogueIterations)->Arg(1000);

}  // namespace
}  // namespace coilcalc

BENCHMARK_MAIN();
