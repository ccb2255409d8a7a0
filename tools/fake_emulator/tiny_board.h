#pragma once
// Just enough chess for the fake emulator to answer with a legal move: a mailbox board that
// reads FEN, applies UCI moves and lists the legal moves in a fixed order.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace fake {

class TinyBoard {
public:
    TinyBoard();  // the starting position

    // False (board unchanged) for a FEN it cannot read.
    bool set_fen(std::string_view fen);
    // Applies a move in UCI notation; false when it is not legal here.
    bool play(std::string_view uci_move);
    // Every legal move in UCI notation, scanning squares a1 to h8.
    [[nodiscard]] std::vector<std::string> legal_moves() const;

private:
    struct Move {
        int from, to;
        char promotion;
    };

    [[nodiscard]] std::vector<Move> _pseudo_moves() const;
    [[nodiscard]] bool _attacked(int square, bool by_white) const;
    [[nodiscard]] bool _leaves_king_safe(const Move& move) const;
    void _make(const Move& move);
    [[nodiscard]] static std::string _uci(const Move& move);

    std::array<char, 64> squares_{};  // '.' or a FEN piece letter; index = rank * 8 + file
    bool white_to_move_ = true;
    std::string castling_ = "KQkq";
    int en_passant_ = -1;
};

}  // namespace fake
