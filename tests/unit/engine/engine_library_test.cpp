#include "core/engine/engine_library.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/engine/standard_engine.h"

namespace kx {
namespace {

Json library(std::initializer_list<const char*> names) {
    Json settings = Json::object();
    for (const char* name : names) (void)add(settings, name, std::string("/engines/") + name);
    return settings;
}

std::vector<std::string> names(const Json& settings) {
    std::vector<std::string> result;
    for (const EngineSpec& spec : entries(settings)) result.push_back(*spec.name);
    return result;
}

std::string refusal(const std::function<void()>& change) {
    try {
        change();
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "accepted";
}

TEST(EngineLibrary, UniqueNames) {
    const Json settings = library({"Stockfish", "Stockfish (2)", "Toga"});
    const std::pair<const char*, const char*> cases[] = {
        {"Stockfish", "Stockfish (3)"}, {"  toga ", "toga (2)"}, {"Ethereal", "Ethereal"}, {"", "engine"}, {"   ", "engine"},
    };
    for (const auto& [base, expected] : cases) EXPECT_EQ(unique_name(settings, base), expected) << base;
}

TEST(EngineLibrary, FileStems) {
    const std::pair<const char*, const char*> cases[] = {
        {"MM V [level 3]", "MM_V_level_3"},
        {"Big hash", "Big_hash"},
        {"Toga-II 4.0", "Toga-II_4.0"},
        {"[**]", "engine"},
        {"__x__", "x"},
    };
    for (const auto& [name, expected] : cases) {
        EngineSpec spec;
        spec.name = name;
        EXPECT_EQ(file_stem(spec), expected) << name;
    }
    EXPECT_EQ(file_stem(spec_from(std::filesystem::path("/usr/games/stockfish"))), "stockfish");
}

TEST(EngineLibrary, RefusedChangesLeaveTheSettingsAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string text;
    };
    const Case cases[] = {
        {"empty name on add", [](Json& s) { (void)add(s, "  ", "/x"); }, "An engine needs a name."},
        {"name taken in another case", [](Json& s) { (void)add(s, "big HASH", "/x"); },
         "There is already an engine called big HASH."},
        {"empty name on rename", [](Json& s) { (void)rename(s, "Big hash", " "); }, "An engine needs a name."},
        {"rename onto another entry", [](Json& s) { (void)rename(s, "Big hash", "small"); },
         "There is already an engine called small."},
        {"rename of an unknown entry", [](Json& s) { (void)rename(s, "Nobody", "Somebody"); },
         "No engine called Nobody."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json settings = library({"Big hash", "Small"});
        const Json before = settings;
        EXPECT_EQ(refusal([&] { c.change(settings); }), c.text);
        EXPECT_EQ(settings, before);
    }
}

TEST(EngineLibrary, RenameKeepsThePlaceAndAllowsAnotherCase) {
    Json settings = library({"Alpha", "Big hash", "Omega"});
    EXPECT_EQ(*rename(settings, "big hash", " BIG Hash ").name, "BIG Hash");
    EXPECT_EQ(names(settings), (std::vector<std::string>{"Alpha", "BIG Hash", "Omega"}));
}

TEST(EngineLibrary, MalformedEntriesAreInvisibleAndGoAtTheNextChange) {
    Json settings = Json::parse(R"({"engines": [{"name": "No path"}, 7, {"name": "Kept", "path": "/k", "own_pace": "x"},
                                                {"name": "", "path": "/e"}]})");
    ASSERT_EQ(names(settings), std::vector<std::string>{"Kept"});
    EXPECT_FALSE(entries(settings)[0].own_pace);
    (void)add(settings, "New", "/n", Json{{"Hash", 64}});
    EXPECT_EQ(settings["engines"].size(), 2u);
    EXPECT_EQ(settings["engines"][1], Json::parse(R"({"name": "New", "path": "/n", "options": {"Hash": 64}, "own_pace": false})"));
}

TEST(EngineLibrary, RemoveAndUpdateOptions) {
    Json settings = library({"A", "B"});
    EXPECT_EQ(update_options(settings, " b ", Json{{"Threads", 2}})->options, (Json{{"Threads", 2}}));
    EXPECT_FALSE(update_options(settings, "C", Json{{"x", 1}}));
    EXPECT_TRUE(remove(settings, "a"));
    EXPECT_FALSE(remove(settings, "a"));
    EXPECT_EQ(names(settings), std::vector<std::string>{"B"});
}

TEST(EngineLibrary, SpecsAreCopiesOfWhatTheyCameFrom) {
    const Json entry = Json::parse(R"({"name": "Big hash", "path": "/sf", "options": {"Hash": 256}})");
    EngineSpec spec = *spec_from(entry);
    spec.options["Hash"] = 1;
    EXPECT_EQ(entry["options"]["Hash"], 256);
    EXPECT_EQ(label(*spec_from(Json("/usr/games/toga2"))), "toga2");
    EXPECT_FALSE(spec_from(Json()));
    EXPECT_FALSE(spec_from(Json::object()));
}

TEST(EngineLibrary, RememberedValuesOfBareFiles) {
    Json settings = Json::object();
    remember_uci_options(settings, "/usr/games/stockfish", Json{{"Hash", 32}});
    EXPECT_EQ(saved_uci_options(settings, "/usr/games/stockfish"), (Json{{"Hash", 32}}));
    remember_uci_options(settings, "/usr/games/stockfish", Json::object());
    EXPECT_EQ(saved_uci_options(settings, "/usr/games/stockfish"), Json::object());
}

TEST(EngineLibrary, ValuesOfOptionsTheEngineNoLongerAdvertisesAreKept) {
    const UciOptions advertised = parse_options("option name Hash type spin default 16 min 1 max 1024\n");
    const Json before = Json::parse(R"({"Hash": 16, "Old Book": "a.bin"})");
    EXPECT_EQ(merged_option_values(before, Json{{"Hash", 64}}, advertised), Json::parse(R"({"Hash": 64, "Old Book": "a.bin"})"));
}

TEST(StandardEngineChoice, RememberFollowRenameAndForget) {
    Json settings = library({"Big hash"});
    remember_standard_engine(settings, "/usr/games/stockfish", std::nullopt);
    EXPECT_EQ(settings["standard_engine_path"], "/usr/games/stockfish");
    EXPECT_EQ(standard_engine_caption(settings), "STOCKFISH");
    remember_standard_engine(settings, "/engines/Big hash", entries(settings)[0]);
    EXPECT_FALSE(settings.contains("standard_engine_path"));
    EXPECT_EQ(standard_engine_caption(settings), "BIG HASH");
    carry_rename_to_standard(settings, "BIG HASH", "Huge hash");
    EXPECT_EQ(settings["standard_engine_name"], "Huge hash");
    forget_removed_standard(settings, "huge hash");
    EXPECT_EQ(standard_engine_caption(settings), DEFAULT_STANDARD_CAPTION);
    remember_standard_engine(settings, "/x", std::nullopt);
    EXPECT_TRUE(forget_standard_engine(settings));
    EXPECT_FALSE(forget_standard_engine(settings));
    EXPECT_FALSE(settings.contains("standard_engine_path"));
}

}  // namespace
}  // namespace kx
