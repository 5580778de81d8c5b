// Built as a libedit.so.2 with every entry point of the readline interface
// that the program takes but one (tests/CMakeLists.txt builds one for each,
// naming it in COILCALC_LACKS_<entry>). First on the library path, it stands
// in for the real one: the program must then read the terminal with its
// plain reader, and so never call these, which end the run.

#include <cstdio>
#include <cstdlib>

extern "C" {

#ifndef COILCALC_LACKS_readline
char* readline(const char* /*prompt*/) { std::abort(); }
#endif
#ifndef COILCALC_LACKS_add_history
int add_history(const char* /*line*/) { std::abort(); }
#endif
#ifndef COILCALC_LACKS_clear_history
void clear_history() { std::abort(); }
#endif
#ifndef COILCALC_LACKS_rl_completion_entry_function
char* (*rl_completion_entry_function)(const char*, int) = nullptr;
#endif
#ifndef COILCALC_LACKS_rl_instream
std::FILE* rl_instream = nullptr;
#endif
#ifndef COILCALC_LACKS_rl_outstream
std::FILE* rl_outstream = nullptr;
#endif
#ifndef COILCALC_LACKS_rl_catch_signals
int rl_catch_signals = 1;
#endif
// The redraws after a stop and a resize are taken where the library has
// them, and needed by no run: a stand-in has none.
}
