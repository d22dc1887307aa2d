// The quick path in a build for a processor that src/stats/quick_path_instances
// gives no instance: it takes no line, so every line goes by the exact
// path, which needs nothing of the processor.
#include "quick_line.h"

std::size_t offer_quick_line(char*, std::size_t) { return 0; }

std::size_t offer_quick_lines(char*, std::size_t) { return 0; }

QuickPathInstance use_quick_path_instance(QuickPathInstance) { return QUICK_PATH_NONE; }
