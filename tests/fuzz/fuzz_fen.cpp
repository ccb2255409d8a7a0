// libFuzzer target: FEN, EPD and position texts. Whatever reads must write back and read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/chess/epd.h"
#include "core/chess/fen.h"
#include "core/chess/game_end.h"
#include "core/chess/perft.h"

using namespace kx::chess;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const FenMode mode : {FenMode::STRICT, FenMode::TOLERANT}) {
        Parsed<Board> board = read_fen(text, mode);
        // A refused text is a normal outcome, and skipping only this pass still gives the other
        // mode and the EPD and position readers below their turn.
        if (!board) continue;
        const std::string fen = write_fen(*board.value);
        const Parsed<Board> again = read_fen(fen);
        // The text is read back in the default mode of read_fen, whichever mode took the input.
        // The keys are compared too, so agreement does not rest on the text alone.
        if (!again || write_fen(*again.value) != fen || again.value->key() != board.value->key()) std::abort();
        (void)perft(*board.value, 2);
        (void)outcome(*board.value, true);
        (void)board.value->validation_error();
    }
    (void)read_epd(text);
    (void)parse_position_text(text);
    return 0;
}
