// The texts of the WebAssembly builds, which have no terminal of their own:
// the node runner writes the code page 866 bytes wherever its output goes,
// and the page decodes them itself.

#include "texts.h"

namespace coilcalc {

Texts terminal_texts() { return cp866_texts(); }

}  // namespace coilcalc
