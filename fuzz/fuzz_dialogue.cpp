// The whole dialogue on arbitrary input bytes: line reading, conversions,
// computation and formatting, with the console streams in memory and the
// fault stop leaving the run instead of the process. The output must be the
// prompts and result lines that the answers call for, cut only where the run
// may end; and reading in small pieces, interrupted and short writes change
// no byte of it.

#include <unistd.h>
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

// The console streams in memory. In the choppy variant reads return a few
// bytes at a time, writes take a few bytes at a time, and every third call
// of each is interrupted.
struct Streams {
  std::string_view unread;
  std::string written;
  bool choppy = false;
  unsigned reads = 0;
  unsigned writes = 0;
};
Streams streams;
coilcalc::Output* current_output = nullptr;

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

ssize_t memory_write(int /*fd*/, const void* buffer, std::size_t size) {
  if (interrupted(streams.writes)) {
    return -1;
  }
  const std::size_t n = piece_size(size, streams.writes);
  streams.written.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

struct Stopped {
  coilcalc::fault::Condition condition;
};

// What the program's own stop does to standard output, then out of the run.
[[noreturn]] void leave_run(coilcalc::fault::Condition condition) {
  coilcalc::fault::flush_output();
  throw Stopped{condition};
}

void flush_memory_output() { current_output->flush(); }

struct Run {
  std::string out;
  coilcalc::model::Ending ending;
};

Run run(std::string_view input, bool choppy) {
  streams = Streams{input, {}, choppy};
  // The buffers are large: on the heap, not the stack.
  auto output = std::make_unique<coilcalc::Output>(STDOUT_FILENO, memory_write);
  auto reader = std::make_unique<coilcalc::LineReader>(STDIN_FILENO, memory_read, *output);
  current_output = output.get();
  Run result;
  try {
    result.ending.status = coilcalc::run_dialogue(*reader, *output, coilcalc::cp866_texts());
  } catch (const Stopped& stop) {
    result.ending.status = coilcalc::fault::exit_status;
    result.ending.overflow = stop.condition == coilcalc::fault::Condition::overflow;
  }
  current_output = nullptr;
  result.out = std::move(streams.written);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  coilcalc::fault::set_stop_action(leave_run);
  coilcalc::fault::set_flush_action(flush_memory_output);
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
  const Run whole = run(input, false);
  const std::string problem = coilcalc::model::check_run(input, whole.out, whole.ending, coilcalc::cp866_texts());
  if (!problem.empty()) {
    coilcalc::fuzzing::finding(problem);
  }
  const Run choppy = run(input, true);
  if (choppy.out != whole.out || choppy.ending.status != whole.ending.status) {
    coilcalc::fuzzing::finding("reading and writing in small, interrupted pieces changed the run");
  }
  return 0;
}
