#pragma once
// A board manager of the package talking to simulated boards over real pseudo-terminals. The
// simulated boards stand behind links that the test-only port variables name, as USB boards
// (recognised) or as other serial ports.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dgt_board_manager.h"
#include "ortle/board_package.h"
#include "serial_port.h"
#include "simulated_board.h"

namespace ortle::testing {

inline constexpr double TEST_SETTLE_S = 0.1;

class OrtleBoardManagerTest : public ::testing::Test {
protected:
    OrtleBoardManagerTest() {
        std::random_device seed;
        dir_ = std::filesystem::temp_directory_path() / ("ortle-test-" + std::to_string(seed()));
        std::filesystem::create_directories(dir_);
    }

    ~OrtleBoardManagerTest() override {
        if (manager_) manager_->stop();
        manager_.reset();
        boards_.clear();
        ::unsetenv(TEST_BOARD_PORTS_VARIABLE);
        ::unsetenv(TEST_OTHER_PORTS_VARIABLE);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A simulated board behind a new link; `recognised` as a DGT USB board, else as another port.
    SimulatedBoard& add_board(const std::vector<std::string>& options = {}, bool recognised = true) {
        const auto link = dir_ / ("board" + std::to_string(boards_.size()));
        boards_.push_back(std::make_unique<SimulatedBoard>(link, options));
        (recognised ? recognised_ : others_).push_back(link.string());
        return *boards_.back();
    }
    // A path that is no board at all, listed as a recognised port.
    void add_recognised_path(const std::filesystem::path& path) { recognised_.push_back(path.string()); }

    BoardManager& start_manager(double settle_s = TEST_SETTLE_S) {
        // The variables are read by the manager's thread: set them before it starts.
        set_list(TEST_BOARD_PORTS_VARIABLE, recognised_);
        set_list(TEST_OTHER_PORTS_VARIABLE, others_);
        ManagerConfig config;
        config.config_dir = dir_ / "ortle";
        config.host_log = [this](const std::string& line) { host_log_.push_back(line); };
        config.settle_s = settle_s;
        manager_ = make_dgt_manager(config);
        manager_->add_windows_sources();
        manager_->start(Mode::AUTO);
        return *manager_;
    }

    BoardManager& manager() { return *manager_; }

    // Back to no manager and no boards, for tests that loop over cases.
    void reset() {
        manager_.reset();
        boards_.clear();
        recognised_.clear();
        others_.clear();
        events_.clear();
        cursor_ = 0;
    }

    // The first event of `type` (that `accept` takes) among those not yet looked at; the events
    // before it are passed over.
    std::optional<Event> wait_for(EventType type, std::function<bool(const Event&)> accept = {},
                                  std::chrono::milliseconds limit = std::chrono::seconds(6)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            while (cursor_ < events_.size()) {
                const Event& event = events_[cursor_++];
                if (event.type == type && (!accept || accept(event))) return event;
            }
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (auto& event : manager_->drain()) events_.push_back(std::move(event));
        }
    }
    // Every event of `type` seen so far, after draining for `period`.
    std::vector<Event> collect(EventType type, std::chrono::milliseconds period) {
        const auto deadline = std::chrono::steady_clock::now() + period;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (auto& event : manager_->drain()) events_.push_back(std::move(event));
        }
        std::vector<Event> found;
        for (const auto& event : events_) {
            if (event.type == type) found.push_back(event);
        }
        cursor_ = events_.size();
        return found;
    }

    std::optional<Event> wait_ready() { return wait_for(EventType::BOARD_READY); }

    static std::function<bool(const Event&)> state_is(SyncState state) {
        return [state](const Event& e) { return e.get("state") == sync_state_value(state); };
    }

    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }
    [[nodiscard]] const std::vector<std::string>& host_log() const { return host_log_; }

private:
    static std::unique_ptr<BoardManager> make_dgt_manager(const ManagerConfig& config) {
        return std::make_unique<DgtBoardManager>(config);
    }
    static void set_list(const char* name, const std::vector<std::string>& paths) {
        std::string value;
        for (const auto& path : paths) value += (value.empty() ? "" : ":") + path;
        ::setenv(name, value.c_str(), 1);
    }

    std::filesystem::path dir_;
    std::vector<std::unique_ptr<SimulatedBoard>> boards_;
    std::vector<std::string> recognised_;
    std::vector<std::string> others_;
    std::unique_ptr<BoardManager> manager_;
    std::vector<Event> events_;
    std::size_t cursor_ = 0;
    std::vector<std::string> host_log_;
};

}  // namespace ortle::testing
