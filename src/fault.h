// The floating-point fault watch and the stop it leads to.
//
// Invalid operation, division by zero and overflow end the run: the output
// written so far is flushed, the fault line and the termination line go to
// standard error, and the process exits with status 3. Underflow, inexact
// results and subnormal operands pass silently.
#pragma once

#include <string_view>

namespace coilcalc::fault {

enum class Condition { invalid, divide_by_zero, overflow };

inline constexpr int exit_status = 3;

// Rounding to nearest and a clean slate of flags. Called once, first thing in
// main; nothing changes the floating-point environment afterwards.
void arm();

// Stops the run if an operation since the last check raised a watched
// condition. Every watched operation is followed by one (see watched.h).
void check();

// Names the condition of a set of raised flags: invalid before division by
// zero before overflow.
Condition condition_of(int raised_flags);

// The text of the fault line for a condition, with its line end.
std::string_view fault_line(Condition condition);

// Flushes the waiting standard output, writes the two lines to standard error
// and ends the process. Never returns.
[[noreturn]] void stop(Condition condition);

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
