#pragma once
// What the session tells a physical board that follows the game on the screen.

#include <string>

namespace kx {

class BoardFollower {
public:
    virtual ~BoardFollower() = default;
    // The position on the screen changed: a move, a takeback, a new game, a setup edit.
    virtual void game_changed() = 0;
    // The engine's move `uci` has landed on the screen; the hand is still to make it on the board.
    virtual void engine_moved(const std::string& uci) = 0;
    virtual void show_hint(const std::string& uci) = 0;
    virtual void show_coach(const std::string& uci) = 0;
    virtual void clear_indicators() = 0;
};

}  // namespace kx
