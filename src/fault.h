// The floating-point fault watch and the stop it leads to.
//
// Invalid operation, division by zero and overflow end the run: the output
// written so far is flushed, the fault line and the termination line go to
// standard error, and the process exits with status 3. Underflow, inexact
// results and subnormal operands pass silently.
#pragma once

#include <cfenv>
#include <cmath>
#include <string_view>

namespace coilcalc::fault {

enum class Condition { invalid, divide_by_zero, overflow };

// The mechanism: explicit tests of the sticky flags after every operation
// that can raise a watched condition, instead of hardware traps. Traps cannot
// be enabled on most aarch64 cores (feenableexcept fails there), while the
// flags exist on every IEEE 754 platform; a test right after each operation
// stops the run before the next one executes, which is all that a trap would
// give, and needs no signal handler.
inline constexpr int watched_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

inline constexpr int exit_status = 3;

// Rounding to nearest and a clean slate of flags. Called once, first thing in
// main; nothing changes the floating-point environment afterwards.
void arm();

// Names the condition of a set of raised flags: invalid before division by
// zero before overflow.
Condition condition_of(int raised_flags);

// Flushes the waiting standard output, writes the two lines to standard error
// and ends the process. Never returns.
[[noreturn]] void stop(Condition condition);

// The watched flags raised so far. On x86-64 every binary64 operation and
// the elementary functions run on SSE, whose sticky flags are in MXCSR at the
// bit positions of the FE_ constants: one inline read instead of a library
// call that reads the x87 status word as well. The only x87 arithmetic is the
// conversion's extended scaling, whose one possible fault, an overflow, it
// tests itself (conversion.cpp).
inline int raised_flags() {
#if defined(__x86_64__) && defined(__SSE2_MATH__)
  static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08);
  return static_cast<int>(__builtin_ia32_stmxcsr()) & watched_flags;
#else
  return std::fetestexcept(watched_flags);
#endif
}

// Stops the run if an operation since the last check raised a watched
// condition. Every watched operation is followed by one (see watched.h).
inline void check() {
  const int raised = raised_flags();
  if (raised != 0) [[unlikely]] {
    stop(condition_of(raised));
  }
}

// The check after an operation whose rounded result is `result`. Under
// rounding to nearest each watched condition delivers a result that is not
// finite: invalid a NaN, division by zero and overflow an infinity. So a
// finite result proves that its operation raised none of them, and only the
// others need the flags, whose read waits for every floating-point operation
// before it to complete. The classification is a quiet test: it raises no
// flag on a quiet NaN, and no operation here makes a signalling one.
inline void check_result(double result) {
  if (!std::isfinite(result)) [[unlikely]] {
    check();
  }
}

// The text of the fault line for a condition, with its line end.
std::string_view fault_line(Condition condition);

// What stop() runs. The program's own action is the default; the fuzz target
// installs one that leaves the run without ending the process.
using StopAction = void (*)(Condition);
void set_stop_action(StopAction action);

// Called by stop() and before any other message on standard error, so that
// standard output never loses what was written to it before.
using FlushAction = void (*)();
void set_flush_action(FlushAction action);
void flush_output();

// Writes bytes to standard error, retrying interrupted and short writes.
void write_stderr(std::string_view bytes);

}  // namespace coilcalc::fault
