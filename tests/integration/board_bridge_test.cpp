// The console's side of an electronic board, over a game session against the fake engine. The board
// package lies outside the program: a scripted board manager stands in for it here, so that every
// event the package may send is fed in on demand. The real package against a simulated board is
// tested in tests/ortle and tests/e2e/electronic_board.sh.

#include "core/electronic_board/board_bridge.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/base/app_paths.h"
#include "core/base/diagnostic_log.h"
#include "core/chess/fen.h"
#include "engine_test_support.h"
#include "session_fixture.h"
#include "support/scripted_board_manager.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

using ortle::Event;
using ortle::EventType;
using Fields = nlohmann::json;
using testing::ScriptedManager;
using testing::board_event;


std::string log_text() {
    std::ifstream file(user_data_directory() / LOG_FILE_NAME);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class Bridge : public Session {
protected:
    void SetUp() override {
        start(testing::fake_engine("normal"), fixed_depth(2));
        bridge = std::make_unique<BoardBridge>(*session, testing::scripted_package(manager),
                                               folder.path(), [this] { ++redraws; });
        bridge->start("auto");
    }
    void TearDown() override {
        bridge.reset();
        Session::TearDown();
    }
    // The events go in as one poll of the window's timer would take them.
    void feed(std::vector<Event> events) {
        manager->queued = std::move(events);
        bridge->poll();
        drain();
    }
    void connect(std::string label = "DGT e-Board 3.1 via USB") {
        feed({board_event(EventType::BOARD_CONNECTING, {{"name", "DGT"}}),
              board_event(EventType::BOARD_READY, {{"label", label}, {"orientation", "normal"}})});
    }
    // The engine answers e7e5 and the answer is played.
    void engine_answers() {
        ASSERT_TRUE(poll_until([&] { return session->move_held(); }));
        now_ms += 60'000;
        session->poll();
        drain();
    }

    testing::TempFolder folder;
    ScriptedManager* manager = nullptr;
    std::unique_ptr<BoardBridge> bridge;
    int redraws = 0;
};

TEST_F(Bridge, ABoardThatBecomesReadyIsToldTheGameAndNamedOnTheHeaderRow) {
    EXPECT_EQ(manager->started, std::vector<ortle::Mode>{ortle::Mode::AUTO});
    EXPECT_TRUE(bridge->wants_poll());
    EXPECT_FALSE(bridge->header_row());
    feed({board_event(EventType::BOARD_DISCOVERED)});
    EXPECT_EQ(bridge->header_row(), "BOARD FOUND");
    feed({board_event(EventType::BOARD_CONNECTING, {{"name", "DGT e-Board"}})});
    EXPECT_EQ(bridge->header_row(), "CONNECTING DGT E-BOA");
    EXPECT_EQ(bridge->state_text(), "CONNECTING");
    feed({board_event(EventType::BOARD_READY, {{"label", "DGT e-Board via USB"}, {"orientation", "normal"}})});
    EXPECT_EQ(status, "ELECTRONIC BOARD CONNECTED");
    EXPECT_EQ(manager->expected, std::pair(std::string(chess::START_FEN), std::string()));
    EXPECT_EQ(bridge->header_row(), "DGT E-BOARD USB");
    EXPECT_EQ(bridge->state_text(), "DGT E-BOARD VIA USB");
    EXPECT_NE(log_text().find("board ready: DGT e-Board via USB (orientation normal)"), std::string::npos);
    EXPECT_EQ(redraws, 3);
}

TEST_F(Bridge, TheHeaderRowAddsTheTransportOnlyWhenItFits) {
    connect("Chessnut Air via BLE");
    feed({board_event(EventType::BATTERY_CHANGED, {{"percent", 80}})});
    EXPECT_EQ(bridge->header_row(20), "CHESSNUT AIR 80% BLE");
    EXPECT_EQ(bridge->header_row(19), "CHESSNUT AIR 80%");
    EXPECT_EQ(bridge->header_row(8), "CHESSNUT");
    EXPECT_EQ(bridge->state_text(), "CHESSNUT AIR VIA BLE, 80%");
}

TEST_F(Bridge, AMoveOnTheBoardGoesIntoTheGameOnlyWhenTheUserMayMakeIt) {
    connect();
    feed({board_event(EventType::MOVE_DETECTED, {{"move", "e2e5"}})});
    EXPECT_EQ(moves(), 0u) << "an illegal move is ignored";
    feed({board_event(EventType::MOVE_DETECTED, {{"move", "e2e4"}})});
    ASSERT_EQ(moves(), 1u);
    EXPECT_EQ(count(Kind::move_played), 1) << "the move takes the path of a click";
    EXPECT_EQ(manager->expected.first, session->game().fen());
    // The engine thinks: a second move by hand has no effect.
    ASSERT_TRUE(session->engine_turn_running());
    feed({board_event(EventType::MOVE_DETECTED, {{"move", "e7e5"}})});
    EXPECT_EQ(status, "WAIT FOR THE ENGINE");
    EXPECT_EQ(moves(), 1u);
}

TEST_F(Bridge, TheEnginesMoveIsPendingUntilTheHandHasMadeIt) {
    connect();
    feed({board_event(EventType::MOVE_DETECTED, {{"move", "e2e4"}})});
    const std::string before = session->game().fen();
    engine_answers();
    ASSERT_EQ(moves(), 2u);
    EXPECT_EQ(status, "PLAY E5 ON THE BOARD");
    EXPECT_EQ(manager->expected, std::pair(before, std::string("e7e5")));
    EXPECT_EQ(manager->lit, (ScriptedManager::Lit{"move", chess::E7, chess::E5}));
    // A hint ending while the move is pending leaves its lights on.
    bridge->clear_indicators();
    EXPECT_EQ(manager->lit->how, "move");
    feed({board_event(EventType::SYNC_STATE, {{"state", "SYNCED"}})});
    EXPECT_EQ(status, "PLAY E5 ON THE BOARD");
    feed({board_event(EventType::PENDING_MOVE_DONE)});
    EXPECT_EQ(status, "WHITE TO MOVE");
    EXPECT_EQ(manager->expected, std::pair(session->game().fen(), std::string()));
    EXPECT_TRUE(bridge->pending_san().empty());
}

TEST_F(Bridge, AMismatchNamesSixSquaresAndTheHeaderRowSaysSo) {
    connect();
    feed({board_event(EventType::SYNC_STATE,
                {{"state", "MISMATCH"}, {"squares", {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"}}})});
    EXPECT_EQ(status, "BOARD DIFFERS: A1 B1 C1 D1 E1 F1 ...");
    EXPECT_EQ(bridge->header_row(), "BOARD DIFFERS");
    EXPECT_EQ(bridge->state(), "differs");
    feed({board_event(EventType::SYNC_STATE, {{"state", "SYNCED"}})});
    EXPECT_EQ(bridge->state(), "ready");
    EXPECT_EQ(status, "WHITE TO MOVE");
}

TEST_F(Bridge, ATakebackSequenceTakesMovesBackOnlyWhenNothingRuns) {
    connect();
    feed({board_event(EventType::MOVE_DETECTED, {{"move", "e2e4"}})});
    const Event two_back = board_event(EventType::SYNC_STATE, {{"state", "TAKEBACK_SEQUENCE"}, {"plies", 2}});
    feed({two_back});
    EXPECT_EQ(moves(), 1u) << "not while the engine is to move";
    engine_answers();
    ASSERT_EQ(moves(), 2u);
    feed({board_event(EventType::SYNC_STATE, {{"state", "TAKEBACK_SEQUENCE"}, {"plies", 3}})});
    EXPECT_EQ(moves(), 2u) << "not more than the game has";
    session->show_replay_position(1);
    feed({two_back});
    EXPECT_EQ(moves(), 2u) << "not during a replay";
    session->jump_replay(std::nullopt);
    session->play_from_here(WHITE);
    drain();
    feed({two_back});
    EXPECT_EQ(moves(), 0u);
    EXPECT_EQ(status, "TAKEN BACK ON THE BOARD");
    EXPECT_EQ(manager->expected.first, std::string(chess::START_FEN));
}

TEST_F(Bridge, APromotionTheBoardCannotTellBecomesAQueen) {
    ASSERT_FALSE(session->start_from_position(*chess::read_fen("8/4P3/8/8/8/2k5/8/4K3 w - - 0 1").value));
    drain();
    connect();
    feed({board_event(EventType::PROMOTION_NEEDED, {{"candidates", {"e7e8n", "e7e8q", "e7e8r"}}})});
    ASSERT_EQ(moves(), 1u);
    EXPECT_EQ(session->game().move_history.back(), "e7e8q");
}

TEST_F(Bridge, EventsSetTheStatusLineAsTheyShould) {
    struct Case {
        std::string_view name;
        Event event;
        std::string status;  // empty: the status line stays as it was
    };
    feed({board_event(EventType::BOARDS_FOUND, {{"boards", {{{"name", "DGT A"}, {"key", "a"}}, {{"key", "b"}}}}})});
    EXPECT_EQ(status, "SEVERAL BOARDS FOUND: CHOOSE ONE UNDER OPTIONS");
    EXPECT_EQ(bridge->state_text(), "SEVERAL BOARDS FOUND: DGT A, ?");
    EXPECT_EQ(bridge->header_row(), "SEVERAL BOARDS FOUND");
    const std::vector<Case> cases{
        {"reconnected", board_event(EventType::BOARD_READY, {{"label", "DGT"}, {"reconnected", true}}), "BOARD RECONNECTED"},
        {"disconnected", board_event(EventType::BOARD_DISCONNECTED), "BOARD DISCONNECTED, RECONNECTING"},
        {"error while reconnecting", board_event(EventType::ERROR, {{"kind", "timeout"}, {"detail", "no answer"}}),
         "BOARD: TIMEOUT, RETRYING"},
        {"probe answered", board_event(EventType::PROBE, {{"port", "/dev/ttyUSB1"}, {"ok", true}}), "BOARD ANSWERED ON /DEV/TTYUSB1"},
        {"probe silent", board_event(EventType::PROBE, {{"port", "/dev/ttyS0"}, {"ok", false}}), "NO BOARD ANSWERED ON /DEV/TTYS0"},
        {"probe without a port", board_event(EventType::PROBE, {{"ok", false}, {"detail", "the port could not be opened at all"}}),
         "NO BOARD ANSWERED: THE PORT COULD NOT BE OPENED A"},
        {"taught", board_event(EventType::CALIBRATION, {{"ok", true}, {"count", 32}}), "PIECES TAUGHT: 32 CHIPS"},
        {"not taught",
         board_event(EventType::CALIBRATION, {{"ok", false}, {"detail", "a piece was lifted while the board was being read"}}),
         "CALIBRATION FAILED: A PIECE WAS LIFTED WHILE THE BOARD WAS B"},
    };
    for (const Case& c : cases) {
        status.clear();
        feed({c.event});
        EXPECT_EQ(status, c.status) << c.name;
    }
    EXPECT_TRUE(bridge->choices().empty()) << "a ready board ends the choice";
    // An error once ready is logged, not shown.
    connect();
    status.clear();
    feed({board_event(EventType::ERROR, {{"kind", "garbage"}, {"detail", "3 bytes"}})});
    EXPECT_EQ(status, "");
    EXPECT_NE(log_text().find("board error: garbage: 3 bytes"), std::string::npos);
}

TEST_F(Bridge, AFaultyEventIsLoggedAndTheNextOneHandled) {
    connect();
    manager->refuse_positions = true;
    // Malformed fields are skipped; a package call that throws is logged; the queue goes on.
    manager->queued = {board_event(EventType::SYNC_STATE, {{"state", "MISMATCH"}, {"squares", "not a list"}}),
                       board_event(EventType::MOVE_DETECTED, {{"move", 42}}),
                       board_event(EventType::PENDING_MOVE_DONE),
                       board_event(EventType::BATTERY_CHANGED, {{"percent", 55}})};
    bridge->poll();
    drain();
    EXPECT_NE(log_text().find("board bridge event PENDING_MOVE_DONE: position refused"), std::string::npos);
    EXPECT_EQ(bridge->state_text(), "DGT E-BOARD 3.1 VIA USB, 55%");
}

TEST_F(Bridge, LightsFollowHintsAndTheCoachOnlyWhereTheBoardHasThem) {
    connect();
    bridge->show_hint("e2e4");
    EXPECT_EQ(manager->lit, (ScriptedManager::Lit{"set", chess::E2, chess::E4}));
    bridge->clear_indicators();
    EXPECT_EQ(manager->lit->how, "clear");
    manager->lit.reset();
    manager->leds = false;
    bridge->show_hint("d2d4");
    EXPECT_FALSE(manager->lit);
}

// The engine answers 1... e5 and then hints 2. d4.
class BridgeWithHint : public Bridge {
protected:
    testing::ScopedEnv hint_reply{"FAKE_ENGINE_MOVE", "e7e5,d2d4"};
};

TEST_F(BridgeWithHint, TheSessionLightsTheHintOnTheBoardAndClearsItWhenItEnds) {
    connect();
    feed({board_event(EventType::MOVE_DETECTED, {{"move", "e2e4"}})});
    engine_answers();
    feed({board_event(EventType::PENDING_MOVE_DONE)});
    session->hint_move();
    ASSERT_TRUE(poll_until([&] { return manager->lit && manager->lit->how == "set"; }));
    EXPECT_EQ(manager->lit, (ScriptedManager::Lit{"set", chess::D2, chess::D4}));
    now_ms += HINT_MS + 1;
    session->poll();
    EXPECT_EQ(manager->lit->how, "clear");
}

TEST_F(Bridge, OffLetsGoOfTheBoardAndTellsItNothing) {
    connect();
    bridge->set_mode("off");
    EXPECT_EQ(bridge->mode(), "OFF");
    EXPECT_EQ(manager->started.back(), ortle::Mode::OFF);
    EXPECT_EQ(bridge->state(), "none");
    EXPECT_FALSE(bridge->header_row());
    EXPECT_EQ(bridge->state_text(), "OFF");
    manager->expected = {};
    ASSERT_TRUE(session->human_move(E2, E4, ""));
    EXPECT_EQ(manager->expected.first, "");
}

TEST_F(Bridge, DiagnosticsTraceAndExportGoToThePackagesFolder) {
    connect();
    manager->diagnostics_map = {{"ports", {{{"port", "/dev/ttyS0"}, {"key", "s0"}}}},
                                {"transports", {{"serial", {{"available", true}, {"detail", "termios"}}},
                                                {"bluetooth", {{"available", false}, {"detail", "no adapter"}}}}},
                                {"adapters", {{"dgt", "1.0"}}},
                                {"log", {"one", "two"}}};
    const std::string text = bridge->diagnostics_text();
    EXPECT_EQ(text,
              "Setting:       AUTO\nBridge state:  ready\nLast error:    -\n\nPackage:       scripted\n"
              "Transports:\n  bluetooth: missing (no adapter)\n  serial: ok (termios)\nAdapters:      dgt 1.0\n\n"
              "Recent:\n  one\n  two\n");
    EXPECT_TRUE(bridge->ports().empty()) << "a ready board needs no port asked";
    const auto trace = bridge->start_trace();
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->parent_path(), folder.path() / BOARD_PACKAGE_FOLDER);
    EXPECT_EQ(trace->filename().string().rfind("trace-", 0), 0u);
    EXPECT_EQ(trace->extension(), ".jsonl");
    EXPECT_TRUE(bridge->tracing());
    const auto written = bridge->export_diagnostics();
    ASSERT_EQ(written.size(), 1u);
    std::ifstream file(written.front());
    std::stringstream exported;
    exported << file.rdbuf();
    EXPECT_EQ(exported.str(), "package diagnostics\n\n" + bridge->diagnostics_text() + "\n");
}

TEST_F(Bridge, UnrecognisedPortsAreOfferedUntilABoardConnects) {
    manager->diagnostics_map = {{"ports", {{{"port", "/dev/ttyUSB0"}, {"key", "usb0"}}, "junk"}}};
    ASSERT_EQ(bridge->ports().size(), 1u);
    EXPECT_EQ(bridge->ports().front().name, "/dev/ttyUSB0");
    bridge->probe_port("usb0");
    drain();
    EXPECT_EQ(manager->probed, "usb0");
    EXPECT_EQ(status, "ASKING THE PORT");
    EXPECT_EQ(bridge->state_text(), "NONE FOUND (no bluetooth)");
}

TEST(BridgeWithoutPackage, TheConsoleRunsWithoutABoardAndSaysWhy) {
    SessionEngine engine;
    GameSession session(std::move(engine), std::nullopt);
    testing::TempFolder folder;
    struct Case {
        std::string_view name;
        BoardPackageAccess access;
        std::string state;
        std::string log;
    };
    std::vector<Case> cases;
    cases.push_back({"missing", {{}, {}, "libortle.so: cannot open"}, "UNAVAILABLE: libortle.so: cannot open",
                     "board bridge: ortle unavailable: libortle.so: cannot open"});
    cases.push_back({"manager fails",
                     {[](const ortle::ManagerConfig&) -> std::unique_ptr<ortle::BoardManager> {
                          throw std::runtime_error("no serial support");
                      },
                      {}, {}},
                     "UNAVAILABLE: no serial support", "board bridge: no serial support"});
    for (Case& c : cases) {
        BoardBridge bridge(session, std::move(c.access), folder.path(), {});
        bridge.start("AUTO");
        EXPECT_FALSE(bridge.available()) << c.name;
        EXPECT_FALSE(bridge.wants_poll()) << c.name;
        EXPECT_EQ(bridge.mode(), "AUTO") << c.name;
        EXPECT_FALSE(bridge.header_row()) << c.name;
        EXPECT_EQ(bridge.state_text(), c.state) << c.name;
        EXPECT_NE(log_text().find(c.log), std::string::npos) << c.name;
        bridge.game_changed();
        bridge.poll();
    }
    session.shut_down();
}

TEST(BoardPackageLoading, OnlyAWholePackageOfThisVersionIsTaken) {
    testing::TempFolder folder;
    const auto reason = [&] {
        auto loaded = load_board_package(folder.path());
        auto* text = std::get_if<std::string>(&loaded);
        return text ? *text : std::string("loaded");
    };
    const auto package = folder.path() / "libortle.so";
    EXPECT_NE(reason().find("libortle.so"), std::string::npos) << "missing";
    std::ofstream(package) << "not a library";
    EXPECT_NE(reason().find("libortle.so"), std::string::npos) << "not a library";
    std::filesystem::remove(package);
    std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libm.so.6", package);
    EXPECT_NE(reason().find("has no ortle_package_entry"), std::string::npos) << "another library";
}

}  // namespace
}  // namespace kx
