#pragma once
// A game session against a real engine process, driven without a window: the tests' own clock moves
// the held answer and the game clock, `poll_until` polls as the window's timer does, and the events
// and the last status are kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/engine_adapter.h"
#include "core/game/game_session.h"
#include "support/scoped_env.h"

namespace kx {

using namespace chess;
using Kind = SessionEvent::Kind;
namespace fs = std::filesystem;

inline constexpr auto ENGINE_WAIT = std::chrono::seconds(15);

inline EngineControl fixed_depth(int depth) {
    EngineControl control;
    control.depth = depth;
    return control;
}

inline EngineControl time_per_move(int ms) {
    EngineControl control;
    control.mode = control.mode_without_clock = std::string(TIME_PER_MOVE);
    control.movetime_ms = ms;
    return control;
}

class Session : public ::testing::Test {
protected:
    // The dice decide the thinking time: 0.999 gives the longest pause.
    void start(const fs::path& engine_file, const EngineControl& control, double dice = 0.999) {
        SessionEngine engine;
        engine.path = engine_file;
        engine.adapter = EngineAdapter::create(engine_file);
        session = std::make_unique<GameSession>(std::move(engine), std::nullopt, [this] { return now_ms; },
                                                [dice] { return dice; });
        session->set_engine_control(control);
        session->new_game(WHITE);
        drain();
    }
    void TearDown() override {
        if (session) session->shut_down();
    }

    // Polls as the window's timer does, keeping the events, until `condition` holds.
    bool poll_until(const std::function<bool()>& condition, std::chrono::steady_clock::duration limit = ENGINE_WAIT) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            session->poll();
            drain();
        }
        return true;
    }
    void drain() {
        for (SessionEvent& event : session->take_events()) {
            if (event.kind == Kind::status) status = event.text;
            events.push_back(std::move(event));
        }
    }
    [[nodiscard]] int count(Kind kind) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const SessionEvent& e) { return e.kind == kind; }));
    }
    void play_e4() {
        ASSERT_TRUE(session->human_move(E2, E4, ""));
        drain();
    }
    [[nodiscard]] std::size_t moves() const { return session->game().move_history.size(); }

    testing::ScopedEnv reply{"FAKE_ENGINE_MOVE", "e7e5"};
    std::int64_t now_ms = 1'000'000;
    std::unique_ptr<GameSession> session;
    std::vector<SessionEvent> events;
    std::string status;
};

}  // namespace kx
