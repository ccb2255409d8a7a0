// OPEN on files that are not PGN or are broken: a clear OPEN ERROR or the part that can be read,
// never a crash, a hang or a frozen window; and an OPEN that fails leaves the game as it was.

#include <gtest/gtest.h>

#include "core/base/text_helpers.h"
#include "gui/games/games_view_fixture.h"
#include "ui/games/game_list_dialog.h"
#include "ui/key_cap.h"

namespace kx {
namespace {

using namespace std::string_literals;

const std::string NO_GAME = "OPEN ERROR: "s + NO_PGN_GAME_TEXT;

// Moves both sides' knights out and back, so the board repeats every four half-moves and the
// starting position stands for the third time after eight. Even i writes the move number, i = 2
// giving "2. ", and a line ends after 16 half-moves.
std::string knight_dance(int half_moves) {
    static const char* const MOVES[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
    std::string text = "[White \"Long\"]\n\n";
    for (int i = 0; i < half_moves; ++i) {
        if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
        text += MOVES[i % 4] + " "s + (i % 16 == 15 ? "\n" : "");
    }
    return text + "*\n";
}

// What the session shows, to compare before and after an OPEN.
struct Shown {
    std::vector<std::string> moves;
    std::string start;
    std::map<std::string, std::string> headers;
    std::optional<int> replay;
    std::string clock;
    bool clock_running = false;
    // Compares member by member, so a field added to the struct joins the comparison by itself.
    bool operator==(const Shown&) const = default;
};

class OpenRobustnessTest : public GamesViewTest {
protected:
    // The values are listed in the order of the fields in Shown. They are copied into it, so a
    // snapshot does not change when the session moves on.
    Shown shown() const {
        return {session.game().move_history, session.game().initial_fen, session.game_headers(),
                session.replay_position(),   session.clock().label(),    session.clock().running()};
    }
};

TEST_F(OpenRobustnessTest, BrokenFilesGiveAClearErrorOrWhatCanBeRead) {
    struct Case {
        const char* name;
        // A std::string because some texts hold NUL bytes, at which a plain C string would end.
        std::string text;
        std::string box;        // empty: the game opens
        std::size_t moves = 0;  // the main line read up to the fault
    };
    // The expected counts are half-moves before the fault. In cut.pgn the lone N is no move, which
    // leaves e4, e5 and Nf3; in brace.pgn the open comment swallows all that follows e5.
    const Case cases[] = {
        {"picture.png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0\x5C\x72\xA8\x66"s, NO_GAME},
        {"zeros.pgn", std::string(64 << 20, '\0'), NO_GAME},
        {"text.pgn", "Dear club members, the next meeting is on Friday.\n", NO_GAME},
        {"cut.pgn", "[White \"Cut\"]\n\n1. e4 e5 2. Nf3 N", "", 3},
        {"brace.pgn", "[White \"Brace\"]\n\n1. e4 e5 {never closed 2. Nf3 Nc6 *\n", "", 2},
        {"parenthesis.pgn", "[White \"Side\"]\n\n1. e4 (1. d4 d5 2. c4 e6 2. Nf3 *\n", "", 1},
        {"closing.pgn", "[White \"Extra\"]\n\n1. e4 e5 ) } 2. Nf3 *\n", "", 2},
        {"nul.pgn", "[White \"Nul\"]\n\n1. e4 \0 e5 *\n"s, "", 1},
        {"junk after a move.pgn", "[White \"Junk\"]\n\n1. e4 " + std::string(32 << 20, '\0'), "", 1},
        {"long tag.pgn", "[White \"" + std::string(100000, 'x') + "\"]\n\n1. d4 *\n", "", 1},
    };
    for (const Case& c : cases) {
        // Each case starts from a live game with one move, g2g3, so that a refused file has
        // something it could spoil.
        session.new_game(chess::WHITE);
        ASSERT_TRUE(session.human_move(chess::G2, chess::G3, ""));
        // Cleared so that the message of the case before cannot pass for this one's.
        status.clear();
        const std::string box = open(c.name, c.text, !c.box.empty());
        EXPECT_EQ(box, c.box) << c.name;
        if (c.box.empty()) {
            EXPECT_EQ(status, "GAME OPENED: " + ascii_upper(c.name)) << c.name;
            EXPECT_EQ(session.game().move_history.size(), c.moves) << c.name;
        } else {
            EXPECT_EQ(session.game().move_history, (std::vector<std::string>{"g2g3"})) << c.name << " changed the game";
        }
        // Removed at once so that the files of 64 and 32 MiB do not pile up in the folder.
        fs::remove(folder.path() / c.name);
    }
    // Reads the game left open by the last case, so the long tag has to stay at the end of the
    // table. Its name must arrive uncut.
    EXPECT_EQ(session.game_headers().at("White").size(), 100000u);
}

TEST_F(OpenRobustnessTest, AGameOfThousandsOfMovesOpens) {
    (void)open("long.pgn", knight_dance(5000));
    EXPECT_EQ(status, "GAME OPENED: LONG.PGN");
    // The moves are read as far as the game lasts under the rules (a repetition ends it).
    EXPECT_GE(session.game().move_history.size(), 8u);
    EXPECT_TRUE(session.replay_position());
}

TEST_F(OpenRobustnessTest, AFailedOpenLeavesTheGameAsItWas) {
    (void)open("mate.pgn", "[White \"Fool\"]\n[Black \"Scholar\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
    // Goes from position 4 back to 2, so that a replay thrown to its start or its end would be
    // noticed.
    session.step_replay(-2);
    const Shown loaded = shown();

    // Set before the new game so that the clock's label and running state are part of the live
    // snapshot.
    session.set_time_control("5 MIN / GAME");
    session.new_game(chess::WHITE);
    ASSERT_TRUE(session.human_move(chess::E2, chess::E4, ""));
    const Shown live = shown();

    EXPECT_EQ(open("empty.pgn", "", true), NO_GAME);
    EXPECT_EQ(open("binary.pgn", std::string(1000, '\x01'), true), NO_GAME);
    // The file is never written, so this is the case of a path that cannot be read, unlike the
    // empty and binary files above.
    EXPECT_EQ(open_file(folder.path() / "gone.pgn", true).rfind("OPEN ERROR: Cannot read ", 0), 0u);
    // A file of two games asks which one to open. Cancelling that list must count as no OPEN at
    // all, like the failures before it.
    testing::when_shown<GameListDialog>([](GameListDialog& dialog) { dialog.key("CANCEL")->invoke(); });
    (void)open("two.pgn", "[White \"A\"]\n1. e4 *\n[White \"B\"]\n1. d4 *\n");
    EXPECT_EQ(shown(), live);

    (void)open("mate.pgn", "[White \"Fool\"]\n[Black \"Scholar\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
    session.step_replay(-2);
    EXPECT_EQ(open("empty.pgn", "", true), NO_GAME);
    // Compared field by field, without the clock, because the loaded snapshot was taken before the
    // time control was set.
    EXPECT_EQ(shown().moves, loaded.moves);
    EXPECT_EQ(shown().headers, loaded.headers);
    EXPECT_EQ(shown().replay, loaded.replay) << "a replay stays where it was";
}

}  // namespace
}  // namespace kx
