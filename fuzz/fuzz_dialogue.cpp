// The whole dialogue on arbitrary input bytes: line reading, conversions,
// computation and formatting, with the console streams in memory. The
// output must be the prompts and result lines that the answers call for, cut
// only where the run may end; standard error the square-root messages, then
// at a fault stop its two lines; and reading in small pieces, interrupted
// and short writes change no byte of either.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "dialogue.h"
#include "dialogue_model.h"
#include "fault.h"
#include "finding.h"
#include "texts/texts.h"

namespace {

constexpr int input_fd = 0;
constexpr int output_fd = 1;
constexpr int error_fd = 2;

// The console streams in memory. In the choppy variant reads return a few
// bytes at a time, writes take a few bytes at a time, and every third call
// of each is interrupted.
struct Streams {
  std::string_view unread;
  std::string written;
  std::string written_to_error;
  bool choppy = false;
  unsigned reads = 0;
  unsigned writes = 0;
};
Streams streams;

bool interrupted(unsigned& calls) {
  ++calls;
  if (streams.choppy && calls % 3 == 0) {
    errno = EINTR;
    return true;
  }
  return false;
}

std::size_t piece_size(std::size_t size, unsigned calls) {
  return streams.choppy ? std::min<std::size_t>(size, 1 + calls % 7) : size;
}

ssize_t memory_read(int /*fd*/, void* buffer, std::size_t size) {
  if (interrupted(streams.reads)) {
    return -1;
  }
  const std::size_t n = std::min(piece_size(size, streams.reads), streams.unread.size());
  std::memcpy(buffer, streams.unread.data(), n);
  streams.unread.remove_prefix(n);
  return static_cast<ssize_t>(n);
}

ssize_t memory_write(int fd, const void* buffer, std::size_t size) {
  if (interrupted(streams.writes)) {
    return -1;
  }
  const std::size_t n = piece_size(size, streams.writes);
  (fd == error_fd ? streams.written_to_error : streams.written).append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

struct Run {
  std::string out;
  std::string err;
  coilcalc::model::Ending ending;
};

Run run(std::string_view input, bool choppy) {
  streams = Streams{input, {}, {}, choppy};
  // The buffers are large: on the heap, not the stack.
  const coilcalc::ErrorStream errors(error_fd, memory_write);
  auto output = std::make_unique<coilcalc::Output>(output_fd, memory_write, errors);
  auto reader = std::make_unique<coilcalc::LineReader>(input_fd, memory_read, *output);
  Run result;
  result.ending.status = coilcalc::run_dialogue(*reader, *output, errors, coilcalc::cp866_texts());
  result.out = std::move(streams.written);
  result.err = std::move(streams.written_to_error);
  return result;
}

// What standard error must hold: square-root messages, and after a fault
// stop its fault line and the termination line; for answers in UTF-16 the
// line that says so. Sets the ending's overflow from the fault line;
// returns what is wrong, or nothing.
std::string check_error_stream(Run& run) {
  constexpr std::string_view square_root_message = "sqrt: DOMAIN error\n";
  constexpr std::string_view termination_line = "Abnormal program termination\r\n";
  std::string_view err = run.err;
  while (err.starts_with(square_root_message)) {
    err.remove_prefix(square_root_message.size());
  }
  if (run.ending.status == coilcalc::status_unusable_input) {
    const bool said = err == coilcalc::utf16_input_message(true) || err == coilcalc::utf16_input_message(false);
    return said ? "" : "answers in UTF-16 without the line that says so";
  }
  if (run.ending.status != coilcalc::fault::exit_status) {
    return err.empty() ? "" : "standard error holds more than square-root messages";
  }
  using coilcalc::fault::Condition;
  for (const Condition condition : {Condition::invalid, Condition::divide_by_zero, Condition::overflow}) {
    if (err == std::string(coilcalc::fault::fault_line(condition)) + std::string(termination_line)) {
      run.ending.overflow = condition == Condition::overflow;
      return "";
    }
  }
  return "a fault stop without its fault line and termination line";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // The program's texts, checked at a few bytes against code page 866: П is
  // 8F, the current prompt ends in a Latin A, the ampere sign is 80, and
  // the c before the phase of R2's current is Latin.
  const coilcalc::Texts& texts = coilcalc::cp866_texts();
  if (!texts.prompts[0].starts_with("\x8F\xAE") || !texts.prompts[3].ends_with("A  ") ||
      !texts.l2[3].starts_with(" \x80\n") || !texts.l3[1].starts_with(" \x80, c ") || !texts.l1[2].ends_with("\n")) {
    coilcalc::fuzzing::finding("the texts are not the code page 866 bytes expected");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Run whole = run(input, false);
  const std::string error_problem = check_error_stream(whole);
  if (!error_problem.empty()) {
    coilcalc::fuzzing::finding(error_problem);
  }
  const std::string problem = coilcalc::model::check_run(input, whole.out, whole.ending, coilcalc::cp866_texts());
  if (!problem.empty()) {
    coilcalc::fuzzing::finding(problem);
  }
  const Run choppy = run(input, true);
  if (choppy.out != whole.out || choppy.err != whole.err || choppy.ending.status != whole.ending.status) {
    coilcalc::fuzzing::finding("reading and writing in small, interrupted pieces changed the run");
  }
  return 0;
}
