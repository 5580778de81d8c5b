// The texts of the WebAssembly builds on a terminal. The page's streams are
// no terminal (it decodes the code page 866 bytes itself); the node runner's
// output is one where node's is, and node's terminals read UTF-8. These
// builds have no iconv and no locale to ask.

#include "texts/texts.h"

namespace coilcalc {

Texts terminal_texts() { return utf8_texts(); }

}  // namespace coilcalc
