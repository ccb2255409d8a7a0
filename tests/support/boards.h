#pragma once
// A board from a FEN the test knows to be good; a bad one fails the test and gives an empty board.

#include <gtest/gtest.h>

#include <string>

#include "core/chess/fen.h"

namespace kx::testing {

inline chess::Board board_from(const std::string& fen, chess::FenMode mode = chess::FenMode::STRICT) {
    chess::Parsed<chess::Board> b = chess::read_fen(fen, mode);
    EXPECT_TRUE(b) << fen << ": " << b.error;
    return b ? *b.value : chess::Board();
}

}  // namespace kx::testing
