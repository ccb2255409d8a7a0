/*
 * Feeds command lines to parse_match_arguments and checks the HeadlessMatchConfig that comes back,
 * or the message of the std::invalid_argument it throws. The helper words splits a line into
 * arguments and puts the path of a real file where ENGINE stands, because the parser refuses an
 * engine whose file does not exist. Saved engines go in as the second argument, which is empty
 * except in the first test.
 */
#include "core/match/match_arguments.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kx {
namespace {

// Any existing file serves as an engine here: the arguments are only read, nothing is started.
const std::string ENGINE = std::string(KX_SOURCE_ROOT) + "/CMakeLists.txt";

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        // The path goes in after the split, so a source folder with spaces in its name stays one
        // argument. The index at points to '=', so at + 1 skips it, and 6 is the length of ENGINE.
        if (const auto at = word.find("=ENGINE"); at != std::string::npos) word.replace(at + 1, 6, ENGINE);
        result.push_back(word);
    }
    return result;
}

// The closing space lets a test append its options directly. A key=value that follows without a
// new -each still belongs to engine B.
const std::string TWO = "-engine cmd=ENGINE -engine cmd=ENGINE name=B ";

TEST(MatchArguments, ReadsAWholeCommandLine) {
    Json settings = Json::object();
    // The saved entry supplies the path and Hash for conf=Deep; the command line then adds Threads
    // and sets another name.
    add(settings, "Deep", ENGINE, Json{{"Hash", 64}});
    const HeadlessMatchConfig config = parse_match_arguments(
        words("-engine conf=Deep option.Threads=1 name=Shallow -engine cmd=ENGINE option.Skill=-5 "
              "-each tc=40/60+0.5 -games 2 -rounds 3 -repeat -concurrency 2 "
              "-openings file=book.pgn format=pgn order=random -pgnout out.pgn -recover -resume "
              "-draw movenumber=40 movecount=8 score=10 -resign movecount=3 score=900"),
        settings);
    EXPECT_EQ(config.engines[0].name, "Shallow");
    // Option values from the command line stay strings, while the saved 64 keeps its number type.
    EXPECT_EQ(config.engines[0].options, (Json{{"Hash", 64}, {"Threads", "1"}}));
    EXPECT_EQ(config.engines[1].options, (Json{{"Skill", "-5"}}));
    EXPECT_FALSE(config.engines[1].name);
    ASSERT_TRUE(config.settings.clock);
    // The 60 is in seconds and becomes 1 minute. The period of 40 moves repeats, which is why the
    // extra fields carry the same values.
    EXPECT_EQ(*config.settings.clock,
              (TimeControlSpec{.moves = 40, .minutes = 1, .increment_s = 0.5, .extra_moves = 40, .extra_minutes = 1}));
    EXPECT_EQ(config.total_games(), 6);
    EXPECT_TRUE(config.repeat && config.recover && config.resume);
    EXPECT_EQ(config.concurrency, 2);
    EXPECT_EQ(config.openings_file, "book.pgn");
    EXPECT_EQ(config.openings_format, OpeningFormat::pgn);
    EXPECT_EQ(config.openings_order, OpeningOrder::random);
    EXPECT_EQ(config.pgn_out, "out.pgn");
    EXPECT_EQ(config.adjudication.draw->move_number, 40);
    EXPECT_EQ(config.adjudication.draw->move_count, 8);
    EXPECT_EQ(config.adjudication.resign->score_cp, 900);
}

TEST(MatchArguments, ConditionsOfEach) {
    EXPECT_EQ(parse_match_arguments(words(TWO + "-each st=0.05"), {}).settings.movetime_ms, 50);
    EXPECT_EQ(parse_match_arguments(words(TWO + "-each depth=7"), {}).settings.depth, 7);
    // TWO.substr(18) drops the first "-engine cmd=ENGINE", 18 characters long, and keeps the space
    // after it. So the first engine gets depth=3 and the second st=0.5, both kept apart from the
    // shared clock.
    const HeadlessMatchConfig own =
        parse_match_arguments(words("-engine cmd=ENGINE depth=3 " + TWO.substr(18) + "st=0.5 -each tc=60"), {});
    EXPECT_EQ(own.own_limits[0]->depth, 3);
    EXPECT_EQ(own.own_limits[1]->movetime_ms, 500);
    // Without a slash there is no move count: 2 seconds for the whole game are 2/60 minutes.
    EXPECT_EQ(*parse_match_arguments(words(TWO + "-each tc=2+0.02"), {}).settings.clock,
              (TimeControlSpec{.minutes = 2.0 / 60, .increment_s = 0.02}));
}

// A command line and the start of the message that must refuse it. A prefix is enough, so a case
// can leave out a limit printed at the end. A reason with no characters marks a line that must be
// accepted.
struct Refusal {
    std::string line;
    const char* reason;
};

TEST(MatchArguments, RefusesWithAOneLineReason) {
    // The limit on games applies to the product: 1000 games x 1001 rounds = 1001000, above
    // 1000000.
    const Refusal cases[] = {
        {"", "two -engine wanted"},
        {"-engine cmd=ENGINE -each st=1", "two -engine wanted"},
        {TWO + "-engine cmd=ENGINE -each st=1", "more than two -engine"},
        {"-engine cmd=/no/such/engine -engine cmd=ENGINE -each st=1", "no engine file /no/such/engine"},
        {"-engine name=X -engine cmd=ENGINE -each st=1", "-engine wants cmd=PATH or conf=NAME"},
        {"-engine conf=Nobody -engine cmd=ENGINE -each st=1", "no saved engine called Nobody"},
        {"-engine cmd=ENGINE arg=1 -engine cmd=ENGINE -each st=1", "-engine does not know arg="},
        {"-engine -engine cmd=ENGINE -each st=1", "-engine wants key=value settings"},
        {TWO, "-each tc=, st= or depth= wanted"},
        {TWO + "-each st=1 depth=3", "one of tc=, st= or depth= wanted, not more"},
        {"-engine cmd=ENGINE st=1 depth=2 -engine cmd=ENGINE -each st=1", "one of tc=, st= or depth= wanted, not more"},
        {"-engine cmd=ENGINE tc=60 -engine cmd=ENGINE -each st=1", "-engine does not know tc="},
        {TWO + "-each nodes=100", "-each does not know nodes="},
        {TWO + "-each st=fast", "bad value for st: fast"},
        {TWO + "-each depth=0", "depth must be at least 1: 0"},
        {TWO + "-each tc=40/", "bad value for the seconds of tc: "},
        {TWO + "-each tc=x/60", "bad value for the moves of tc: x"},
        {TWO + "-each tc=60+-1", "the increment of tc must be at least"},
        {TWO + "-each st=1 -games", "-games wants a value"},
        {TWO + "-each st=1 -games 0", "-games must be at least 1: 0"},
        {TWO + "-each st=1 -games 2x", "bad value for -games: 2x"},
        {TWO + "-each st=1 -concurrency 0", "-concurrency must be at least 1: 0"},
        {TWO + "-each st=1 -games 1000 -rounds 1001", "more than 1000000 games"},
        {TWO + "-each st=1 -openings format=epd", "-openings wants file=F"},
        {TWO + "-each st=1 -openings file=a format=fen", "-openings does not know format=fen"},
        {TWO + "-each st=1 -resume", "-resume wants -pgnout FILE"},
        {TWO + "-each st=1 -draw movenumber=40 movecount=0 score=10", "movecount must be at least 1: 0"},
        {TWO + "-each st=1 -resign movecount=3", ""},
        {TWO + "-each st=1 -resign movecount=3 score=0", "score must be at least 1: 0"},
        {TWO + "-each st=1 -maxmoves 100", "unknown argument -maxmoves"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.line);
        if (*c.reason == '\0') {
            EXPECT_NO_THROW((void)parse_match_arguments(words(c.line), {}));
            continue;
        }
        // EXPECT_THROW alone would not show the message, so the exception is caught here. An
        // exception of another type leaves the test body and fails the test.
        try {
            (void)parse_match_arguments(words(c.line), {});
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(c.reason)) << error.what();
            EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kx
