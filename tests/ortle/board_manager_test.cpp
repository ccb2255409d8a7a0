// The board manager against simulated DGT boards over real pseudo-terminals: connecting, moves made
// by hand, synchronisation, the cable pulled, noise, ports that are no boards, and the lights.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board_manager_fixture.h"
#include "core/chess/board.h"
#include "core/chess/fen.h"
#include "core/chess/uci_move.h"

namespace ortle::testing {
namespace {

using namespace std::chrono_literals;

// A typical test puts simulated boards in place with add_board(), starts the manager and waits
// until it is ready. From then on it works from both ends: command() makes the board act as a hand
// or a loose cable would, and wait_for() picks up the event the manager answers with. Positions
// and moves go to the manager through set_expected_position() first, because what stands on the
// board is judged against them. That something does not happen is shown by collecting events for a
// fixed time and finding none.
const std::string START = std::string(kx::chess::START_FEN);

// Each move is parsed against the board as the earlier moves left it, so the order matters. Both
// results are dereferenced unchecked: the FEN must be readable and every move must parse in its
// turn.
std::string fen_after(const std::string& fen, const std::vector<std::string>& moves) {
    kx::chess::Board board = *kx::chess::read_fen(fen).value;
    for (const auto& text : moves) board.make_move(*kx::chess::parse_uci_move(board, text));
    return kx::chess::write_fen(board);
}

// The board's answer to "leds?" once it is `expected`, or the last answer after two seconds.
std::string leds_become(SimulatedBoard& board, const std::string& expected) {
    std::string answer;
    // The answer is assigned inside the condition, so the last one is kept when the loop gives up
    // and the caller's EXPECT_EQ can print it. The wait is 100 rounds of 20 ms.
    for (int i = 0; i < 100 && (answer = board.command("leds?")) != expected; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    return answer;
}

TEST_F(OrtleBoardManagerTest, ABoardOnAUsbPortIsFoundAndReady) {
    add_board();
    start_manager();
    const auto discovered = wait_for(EventType::BOARD_DISCOVERED);
    ASSERT_TRUE(discovered);
    EXPECT_EQ(discovered->get("port"), (dir() / "board0").string());
    ASSERT_TRUE(wait_for(EventType::BOARD_CONNECTING));
    const auto ready = wait_ready();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->get("label"), "DGT e-Board 3.1 via USB");
    // A first connection has to say false here; the test with the pulled cable expects true from
    // the same field.
    EXPECT_EQ(ready->get("reconnected"), false);
    EXPECT_EQ(ready->get("orientation"), "normal");
    EXPECT_TRUE(manager().running());
    EXPECT_FALSE(manager().supports("show_move")) << "a board without lights";
    EXPECT_FALSE(manager().supports_calibration());
    EXPECT_TRUE(manager().pieces_taught());
    EXPECT_EQ(manager().diagnostics()["adapters"]["dgt"], "DGT e-Board 3.1 on " + (dir() / "board0").string());
    EXPECT_NE(manager().diagnostics_text().find("Serial number: 12345"), std::string::npos);
    manager().stop();
    EXPECT_FALSE(manager().running());
    // The log is searched after stop(), and one matching line anywhere in it is enough.
    bool logged_identity = false;
    for (const auto& line : host_log())
        logged_identity |= line.find("board identified: DGT e-Board 3.1") != std::string::npos;
    EXPECT_TRUE(logged_identity);
}

TEST_F(OrtleBoardManagerTest, OfSeveralBoardsTheChosenOneIsConnected) {
    add_board();
    auto& second = add_board({"--serial", "54321"});
    start_manager();
    const auto found = wait_for(EventType::BOARDS_FOUND);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->get("boards").size(), 2u);
    EXPECT_TRUE(collect(EventType::BOARD_CONNECTING, 200ms).empty()) << "no board is taken before the user chooses";
    // The board is chosen by the path of its link. The serial number looked for below belongs to
    // the second board alone, so a connection to the first would be noticed.
    manager().choose(second.link().string());
    ASSERT_TRUE(wait_ready());
    EXPECT_NE(manager().diagnostics_text().find("Serial number: 54321"), std::string::npos);
}

TEST_F(OrtleBoardManagerTest, AMoveMadeByHandIsReportedAndThePendingMoveIsNoticed) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    // The second argument is the setup flag. With false, a placement one legal move away is
    // reported as a move; SetupModeReportsNoMove passes true.
    manager().set_expected_position(START, false);
    ASSERT_EQ(board.command("move e2e4"), "ok");
    const auto move = wait_for(EventType::MOVE_DETECTED);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->get("move"), "e2e4");

    // The console takes the move, the engine answers e7e5 on the screen; the hand makes it.
    manager().set_expected_position_with_pending(fen_after(START, {"e2e4"}), "e7e5");
    // The board already stands as after e2e4, so e7e5 is all that is missing. Because it was
    // announced as pending, it is reported as done and not as a newly detected move.
    ASSERT_EQ(board.command("move e7e5"), "ok");
    ASSERT_TRUE(wait_for(EventType::PENDING_MOVE_DONE));
}

TEST_F(OrtleBoardManagerTest, ADifferenceNamesItsSquaresUntilTheBoardIsRightAgain) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    manager().set_expected_position(START, false);
    // A mismatch reported between the two lifts would name d7 alone. The pair expected below
    // relies on the placement being judged once both pieces are up.
    ASSERT_EQ(board.command("lift d7"), "ok");
    ASSERT_EQ(board.command("lift e2"), "ok");
    const auto mismatch = wait_for(EventType::SYNC_STATE, state_is(SyncState::MISMATCH));
    ASSERT_TRUE(mismatch);
    // The squares come in board order and not in the order of lifting: e2 is square 12, d7 is
    // square 51.
    EXPECT_EQ(mismatch->get("squares"), nlohmann::json({"e2", "d7"}));
    ASSERT_EQ(board.command("put e2 wp"), "ok");
    ASSERT_EQ(board.command("put d7 bp"), "ok");
    ASSERT_TRUE(wait_for(EventType::SYNC_STATE, state_is(SyncState::SYNCED)));
}

TEST_F(OrtleBoardManagerTest, PositionsTakenBackOnTheBoardCountTheirPlies) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    const std::vector<std::string> game = {"e2e4", "e7e5", "g1f3"};
    // The bound is inclusive, so four positions are set, after 0, 1, 2 and 3 plies. Each is one
    // move on from the one before, which is what builds the history that a takeback is measured
    // against.
    for (std::size_t plies = 0; plies <= game.size(); ++plies) {
        manager().set_expected_position(fen_after(START, {game.begin(), game.begin() + long(plies)}), false);
    }
    ASSERT_EQ(board.command("position " + fen_after(START, game)), "ok");
    // The moves are undone from the last backwards. After g1f3 and e7e5 are taken back, the board
    // stands as after e2e4, one ply into a game of three, hence two plies.
    ASSERT_EQ(board.command("move f3g1"), "ok");
    ASSERT_EQ(board.command("move e5e7"), "ok");
    const auto takeback = wait_for(EventType::SYNC_STATE, state_is(SyncState::TAKEBACK_SEQUENCE));
    ASSERT_TRUE(takeback);
    EXPECT_EQ(takeback->get("plies"), 2);
}

TEST_F(OrtleBoardManagerTest, SpecialMovesAreRecognisedFromThePiecesTheyMove) {
    // The hand's lines are raw changes on the board, so one chess move may take several of them.
    // In the queen side case a8d8 is by itself a legal rook move and must not be reported before
    // the king follows. In the en passant case the captured pawn on d5 needs a lift of its own,
    // and in the promotions the piece that is put down decides the last letter of the move.
    const struct {
        const char* name;
        const char* fen;
        std::vector<std::string> hand;  // control lines of the simulated board
        const char* move;
    } cases[] = {
        {"castling king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"move e1g1", "move h1f1"}, "e1g1"},
        {"castling queen side, rook first", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"move a8d8", "move e8c8"}, "e8c8"},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", {"move e5d6", "lift d5"}, "e5d6"},
        {"promotion to a knight", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"lift a7", "put a8 wn"}, "a7a8n"},
        {"capturing promotion", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", {"lift a7", "put b8 wq"}, "a7b8q"},
    };
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    for (const auto& c : cases) {
        // One connected board serves all the cases, so each begins by bringing the board and the
        // expected position into agreement. Only then can the hand's changes be read as a move
        // from that position.
        ASSERT_EQ(board.command(std::string("position ") + c.fen), "ok") << c.name;
        manager().set_expected_position(c.fen, false);
        for (const auto& line : c.hand) ASSERT_EQ(board.command(line), "ok") << c.name;
        const auto move = wait_for(EventType::MOVE_DETECTED);
        ASSERT_TRUE(move) << c.name;
        EXPECT_EQ(move->get("move"), c.move) << c.name;
    }
}

TEST_F(OrtleBoardManagerTest, APawnOnTheLastRankAsksWhichPieceItBecomes) {
    auto& board = add_board({"--fen", "4k3/P7/8/8/8/8/8/4K3 w - - 0 1"});
    start_manager();
    ASSERT_TRUE(wait_ready());
    manager().set_expected_position("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", false);
    // The simulated hand leaves a pawn on a8. That fits all four promotions equally well, so the
    // manager has to ask instead of reporting a move.
    ASSERT_EQ(board.command("move a7a8"), "ok");
    const auto promotion = wait_for(EventType::PROMOTION_NEEDED);
    ASSERT_TRUE(promotion);
    auto candidates = promotion->get("candidates").get<std::vector<std::string>>();
    // The order of the candidates is not part of what is tested, so they are sorted before the
    // comparison.
    std::sort(candidates.begin(), candidates.end());
    EXPECT_EQ(candidates, (std::vector<std::string>{"a7a8b", "a7a8n", "a7a8q", "a7a8r"}));
}

TEST_F(OrtleBoardManagerTest, SetupModeReportsNoMove) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    manager().set_expected_position(START, true);
    // Outside setup this would be a detected move. Here the same placement has to come out as a
    // mismatch, and the collection below gives a late move event 300 ms to show itself.
    ASSERT_EQ(board.command("move e2e4"), "ok");
    const auto mismatch = wait_for(EventType::SYNC_STATE, state_is(SyncState::MISMATCH));
    ASSERT_TRUE(mismatch);
    EXPECT_TRUE(collect(EventType::MOVE_DETECTED, 300ms).empty());
}

TEST_F(OrtleBoardManagerTest, APulledCableIsReportedAndTheBoardComesBack) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    ASSERT_EQ(board.command("pull"), "ok");
    const auto lost = wait_for(EventType::BOARD_DISCONNECTED);
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->get("detail").get<std::string>().empty());
    ASSERT_TRUE(wait_for(EventType::BOARD_RECONNECTING));
    // The cable stays out for a while after reconnecting has begun, so the board has to be found
    // again by a later attempt and not by the very first one.
    std::this_thread::sleep_for(700ms);
    ASSERT_EQ(board.command("plug"), "ok");
    const auto back = wait_ready();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get("reconnected"), true);
    // The board works as before.
    manager().set_expected_position(START, false);
    ASSERT_EQ(board.command("move g1f3"), "ok");
    const auto move = wait_for(EventType::MOVE_DETECTED);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->get("move"), "g1f3");
}

TEST_F(OrtleBoardManagerTest, NoiseHalfMessagesAndFloodsDoNotWedgeTheConnection) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    manager().set_expected_position(START, false);
    // The two half messages end differently: the first is broken off by the flood that follows it,
    // the second is followed by silence and has to be given up by time.
    ASSERT_EQ(board.command("garbage 200"), "ok");
    ASSERT_EQ(board.command("half"), "ok");
    ASSERT_EQ(board.command("flood 5000"), "ok");
    ASSERT_EQ(board.command("half"), "ok");
    std::this_thread::sleep_for(600ms);  // the half message times out
    ASSERT_EQ(board.command("move b1c3"), "ok");
    const auto move = wait_for(EventType::MOVE_DETECTED);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->get("move"), "b1c3");
    const auto errors = collect(EventType::ERROR, 100ms);
    ASSERT_FALSE(errors.empty()) << "the noise is reported";
    EXPECT_LE(errors.size(), 4u) << "but not once per byte";
    // drain() hands over what is still queued. The bound shows that the flood did not turn into a
    // flood of events for the console.
    EXPECT_LT(manager().drain().size(), 10u);
}

TEST_F(OrtleBoardManagerTest, PortsThatAreNoBoardsGiveErrorsAndAreTriedAgainSlowly) {
    const struct {
        const char* name;
        std::vector<std::string> options;  // of a simulated board; none for /dev/zero
        const char* kind;
    } cases[] = {
        {"a modem", {"--modem"}, "garbage"},
        {"a port where nothing answers", {"--quiet"}, "timeout"},
        {"/dev/zero behind a link", {}, "io"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // /dev/zero would deliver zero bytes without end, but it is no terminal and cannot take
        // serial settings. That is why the expected kind is \"io\" and not \"garbage\".
        if (c.options.empty()) {
            const auto link = dir() / "zero";
            std::filesystem::create_symlink("/dev/zero", link);
            add_recognised_path(link);
        } else {
            add_board(c.options);
        }
        start_manager();
        const auto error = wait_for(EventType::ERROR);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->get("kind"), c.kind);
        // The same trouble again is not reported again and again; the UI thread is never held.
        const auto started = std::chrono::steady_clock::now();
        const auto errors = collect(EventType::ERROR, 1500ms);
        EXPECT_LE(errors.size(), 2u);
        EXPECT_TRUE(collect(EventType::BOARD_READY, 0ms).empty());
        manager().stop();
        // The measured time includes the 1.5 seconds of collecting above, which leaves stop()
        // about another 1.5 seconds to return while the port is still in trouble.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        // The next case needs ports and a manager of its own; a port left over from this one could
        // give its error in place of the new one.
        reset();
    }
}

TEST_F(OrtleBoardManagerTest, AnUnrecognisedPortIsListedAndWrittenToOnlyWhenAsked) {
    // With false as second argument the port is not marked as a board's, so the manager lists it
    // but leaves it alone.
    auto& quiet = add_board({"--quiet"}, false);
    start_manager();
    nlohmann::json ports;
    // The ports are looked for in the background and no event is awaited for an unrecognised one,
    // so the diagnostics are polled, for about two seconds at most.
    for (int i = 0; i < 100 && ports.empty(); ++i) {
        std::this_thread::sleep_for(20ms);
        ports = manager().diagnostics()["ports"];
    }
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0]["key"], quiet.link().string());
    EXPECT_TRUE(collect(EventType::BOARD_CONNECTING, 200ms).empty()) << "an unknown port is not opened by itself";

    manager().probe_port(quiet.link().string());
    const auto probe = wait_for(EventType::PROBE);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->get("ok"), false);
    EXPECT_EQ(probe->get("port"), quiet.link().string());

    // A path that is not among the ports is never opened.
    manager().probe_port("/etc/passwd");
    const auto refused = wait_for(EventType::PROBE);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->get("ok"), false);
    EXPECT_EQ(refused->get("detail"), "no such serial port");
}

TEST_F(OrtleBoardManagerTest, ABoardThatAnswersWhenAskedIsConnected) {
    auto& other = add_board({}, false);
    start_manager();
    // A probe is refused for a path that is not yet among the ports, so the manager gets time to
    // list this one first.
    std::this_thread::sleep_for(200ms);
    manager().probe_port(other.link().string());
    const auto probe = wait_for(EventType::PROBE);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->get("ok"), true);
    const auto ready = wait_ready();
    ASSERT_TRUE(ready);
    // A port that was not recognised is labelled as serial, while the boards found by themselves
    // in the other tests are labelled as USB.
    EXPECT_EQ(ready->get("label"), "DGT e-Board 3.1 via serial");
}

TEST_F(OrtleBoardManagerTest, TheLightsShowMovesOnBoardsThatHaveThem) {
    auto& board = add_board({"--model", "revelation", "--version", "3.2"});
    start_manager();
    const auto ready = wait_ready();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->get("label"), "DGT Revelation II 3.2 via USB");
    for (const auto* feature : {"show_move", "set_squares", "clear_leds"}) EXPECT_TRUE(manager().supports(feature));
    EXPECT_FALSE(manager().supports("calibrate"));
    manager().show_move(kx::chess::E2, kx::chess::E4);
    // The simulated board answers with its lit squares in board order. It is asked repeatedly
    // because the call returns before the lights have changed.
    EXPECT_EQ(leds_become(board, "leds e2 e4"), "leds e2 e4");
    // The new squares replace the earlier ones: e2 and e4 must be gone from the answer. G8 is
    // passed first, yet f6 is listed first.
    manager().set_squares({kx::chess::G8, kx::chess::F6});
    EXPECT_EQ(leds_become(board, "leds f6 g8"), "leds f6 g8");
    manager().clear_leds();
    EXPECT_EQ(leds_become(board, "leds"), "leds");
}

TEST_F(OrtleBoardManagerTest, ABoardWithoutLightsIsSentNoLightCommands) {
    auto& board = add_board();
    start_manager();
    ASSERT_TRUE(wait_ready());
    manager().show_move(kx::chess::E2, kx::chess::E4);
    // leds_become() would be no use here, since the answer is right from the beginning. The pause
    // gives a light command sent by mistake the time to arrive.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(board.command("leds?"), "leds");
}

TEST_F(OrtleBoardManagerTest, ABoardTurnedRoundIsSeenFromTheStartPosition) {
    auto& board = add_board({"--rotated", "--model", "revelation"});
    start_manager();
    const auto ready = wait_ready();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->get("orientation"), "rotated");
    manager().set_expected_position(START, false);
    ASSERT_EQ(board.command("move d2d4"), "ok");
    const auto move = wait_for(EventType::MOVE_DETECTED);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->get("move"), "d2d4");
    manager().show_move(kx::chess::D7, kx::chess::D5);
    // Lights need the turn as well as moves do. Turning maps a square to 63 minus its number, so
    // d7 (51) and d5 (35) left unturned would show as e2 (12) and e4 (28).
    EXPECT_EQ(leds_become(board, "leds d5 d7"), "leds d5 d7");
}

TEST_F(OrtleBoardManagerTest, TheBatteryLevelIsReported) {
    add_board({"--battery", "80"});
    start_manager();
    // The level is never asked for by the test; it has to arrive as an event in the course of
    // connecting.
    const auto battery = wait_for(EventType::BATTERY_CHANGED);
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->get("percent"), 80);
}

TEST_F(OrtleBoardManagerTest, EveryCallReturnsAtOnceWhileTheBoardIsSlow) {
    auto& board = add_board();
    // The board is slowed down before the manager starts, so that even the first answers are late
    // and the calls below meet a manager that is still waiting.
    ASSERT_EQ(board.command("slow 2500"), "ok");
    auto& m = start_manager();
    std::this_thread::sleep_for(100ms);  // the manager is now waiting for the board's answers
    std::chrono::steady_clock::duration slowest{};
    // Only the slowest call is kept, so a single limit at the end covers them all. stop() is timed
    // last because the other calls need a running manager.
    const auto timed = [&](const std::function<void()>& call) {
        const auto started = std::chrono::steady_clock::now();
        call();
        slowest = std::max(slowest, std::chrono::steady_clock::now() - started);
    };
    timed([&] { m.set_expected_position(START, false); });
    timed([&] { m.set_expected_position_with_pending(START, "e2e4"); });
    timed([&] { m.show_move(12, 28); });
    timed([&] { m.flash_squares({12, 28}); });
    timed([&] { m.clear_leds(); });
    timed([&] { m.set_orientation("auto"); });
    timed([&] { m.probe_port("/dev/null"); });
    timed([&] { (void)m.diagnostics(); });
    timed([&] { (void)m.diagnostics_text(); });
    timed([&] { (void)m.supports("show_move"); });
    timed([&] { (void)m.drain(); });
    timed([&] { m.stop(); });
    EXPECT_LT(slowest, 200ms);
}

TEST_F(OrtleBoardManagerTest, TraceAndExportWriteTheirFiles) {
    add_board();
    auto& m = start_manager();
    const auto trace = dir() / "ortle" / "trace-20261218-101010.jsonl";
    // The trace starts right after the manager, before the board is ready, because the board dump
    // looked for below is part of the opening exchange.
    m.start_trace(trace);
    ASSERT_TRUE(wait_ready());
    EXPECT_EQ(m.trace(), trace);
    m.stop_trace();
    EXPECT_FALSE(m.trace());
    std::ifstream in(trace);
    std::string line;
    bool out = false, dump_in = false;
    while (std::getline(in, line)) {
        // parse() throws on a line that is not complete JSON, so the loop also checks that the
        // trace holds one whole object per line.
        const auto json = nlohmann::json::parse(line);
        out |= json["dir"] == "out";
        // These are the three header bytes of a board dump: the id 0x86 and the length 0x43, which
        // is 67, three for the header and 64 for the fields.
        dump_in |= json["dir"] == "in" && json["bytes"].get<std::string>().find("86 00 43") != std::string::npos;
    }
    EXPECT_TRUE(out);
    EXPECT_TRUE(dump_in) << "the board dump is recorded as it came";

    const auto report = dir() / "ortle" / "diagnostics-20261218-101010.txt";
    const auto written = m.export_diagnostics(report);
    // The export returns the files it wrote, here the report alone.
    ASSERT_EQ(written, std::vector<std::filesystem::path>{report});
    std::stringstream text;
    text << std::ifstream(report).rdbuf();
    EXPECT_NE(text.str().find("DGT e-Board 3.1"), std::string::npos);
}

}  // namespace
}  // namespace ortle::testing
