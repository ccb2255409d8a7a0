#pragma once
// "bench [DEPTH]": searches a fixed set of middlegame positions to `depth` with the engine's own
// table and signals and prints the time of each, the median and the speed. Blocks until done; the
// caller makes sure no search runs meanwhile.

#include "engines/quellon/search.h"
#include "engines/quellon/transposition_table.h"
#include "engines/quellon/uci.h"

namespace kx::quellon {

void run_bench(int depth, TranspositionTable& table, SearchSignals& signals, UciOutput& out);

}  // namespace kx::quellon
