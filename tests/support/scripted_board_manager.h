#pragma once
// A board manager that stands in for the electronic-board package: it records what the console asks
// of the board and hands out the events a test queues, so that every event can be fed on demand.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/electronic_board/board_bridge.h"

namespace kx::testing {

class ScriptedManager : public ortle::BoardManager {
public:
    std::map<std::string, ortle::Transport> add_windows_sources() override {
        return {{"serial", {true, "ports"}}, {"bluetooth", {false, "no adapter"}}};
    }
    [[nodiscard]] bool running() const override { return running_; }
    void start(ortle::Mode mode) override {
        running_ = true;
        started.push_back(mode);
    }
    void stop() override { running_ = false; }
    std::vector<ortle::Event> drain() override { return std::exchange(queued, {}); }
    void set_expected_position(const std::string& fen, bool setup_mode) override {
        if (refuse_positions) throw std::runtime_error("position refused");
        expected = {fen, setup_mode ? "setup" : ""};
    }
    void set_expected_position_with_pending(const std::string& fen, const std::string& pending) override {
        expected = {fen, pending};
    }
    [[nodiscard]] bool supports(std::string_view) const override { return leds; }
    void show_move(int from, int to) override { lit = {"move", from, to}; }
    void set_squares(std::pair<int, int> squares) override { lit = {"set", squares.first, squares.second}; }
    void flash_squares(std::pair<int, int> squares) override { lit = {"flash", squares.first, squares.second}; }
    void clear_leds() override { lit = {"clear", 0, 0}; }
    void choose(const std::string&) override {}
    void probe_port(const std::string& key) override { probed = key; }
    void set_orientation(const std::string& value) override { orientation = value; }
    [[nodiscard]] bool supports_calibration() const override { return calibration; }
    void calibrate() override {}
    [[nodiscard]] bool pieces_taught() const override { return false; }
    [[nodiscard]] nlohmann::json diagnostics() const override { return diagnostics_map; }
    [[nodiscard]] std::string diagnostics_text() const override { return "Package:       scripted\n"; }
    [[nodiscard]] std::filesystem::path config_dir() const override { return folder; }
    void start_trace(const std::filesystem::path& path) override { trace_path = path; }
    void stop_trace() override { trace_path.reset(); }
    [[nodiscard]] std::optional<std::filesystem::path> trace() const override { return trace_path; }
    std::vector<std::filesystem::path> export_diagnostics(const std::filesystem::path& path) override {
        std::ofstream(path) << "package diagnostics\n";
        return {path};
    }

    struct Lit {
        std::string how;
        int from = 0, to = 0;
        bool operator==(const Lit&) const = default;
    };
    bool running_ = false;
    bool leds = true;
    bool calibration = false;
    bool refuse_positions = false;
    std::vector<ortle::Mode> started;
    std::vector<ortle::Event> queued;
    std::pair<std::string, std::string> expected;
    std::optional<Lit> lit;
    std::string probed;
    std::string orientation;
    nlohmann::json diagnostics_map = nlohmann::json::object();
    std::filesystem::path folder;
    std::optional<std::filesystem::path> trace_path;
};

inline ortle::Event board_event(ortle::EventType type, nlohmann::json fields = nlohmann::json::object()) {
    return ortle::Event{type, std::move(fields)};
}

// Package access whose maker hands out `manager` once; `manager` stays valid while the bridge lives.
inline BoardPackageAccess scripted_package(ScriptedManager*& manager) {
    auto owned = std::make_shared<std::unique_ptr<ScriptedManager>>(std::make_unique<ScriptedManager>());
    manager = owned->get();
    return {[owned](const ortle::ManagerConfig& config) {
                (*owned)->folder = config.config_dir;
                return std::unique_ptr<ortle::BoardManager>(std::move(*owned));
            },
            {{"dgt"}},
            {}};
}

}  // namespace kx::testing
