#include "core/engine/standard_engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/console/smoke_test.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class StandardEngine : public ::testing::Test {
protected:
    void SetUp() override {
        delivered.treva96 = make_file("TREVA96");
        engine = make_file("my_engine");
    }
    fs::path make_file(const std::string& name) {
        const fs::path path = folder.path() / name;
        std::ofstream(path) << "x";
        return path;
    }
    testing::TempFolder folder;
    DeliveredEngines delivered;
    fs::path engine;
    fs::path gone = folder.path() / "gone";
};

TEST_F(StandardEngine, ChoiceFollowsTheSettings) {
    struct Case {
        const char* what;
        Json settings;
        fs::path path;
        std::optional<std::string> entry;
        std::string warning;
    };
    const std::string fallback = "\n\nFalling back to the bundled TREVA96 engine.";
    const Case cases[] = {
        {"nothing set", Json::object(), delivered.treva96, {}, ""},
        {"bare file", {{"standard_engine_path", engine.string()}}, engine, {}, ""},
        {"bare file gone",
         {{"standard_engine_path", gone.string()}},
         delivered.treva96,
         {},
         "The configured standard engine could not be found:\n" + gone.string() + fallback},
        {"saved engine, name in another case",
         {{"standard_engine_name", "big hash"}, {"engines", {{{"name", "Big Hash"}, {"path", engine.string()}}}}},
         engine,
         "Big Hash",
         ""},
        {"saved name wins over a missing path",
         {{"standard_engine_path", gone.string()},
          {"standard_engine_name", "Big Hash"},
          {"engines", {{{"name", "Big Hash"}, {"path", engine.string()}}}}},
         engine,
         "Big Hash",
         ""},
        {"saved engine whose file is gone",
         {{"standard_engine_name", "Old"}, {"engines", {{{"name", "Old"}, {"path", gone.string()}}}}},
         delivered.treva96,
         {},
         "The standard engine Old could not be started from\n" + gone.string() + fallback},
        {"unknown name, malformed entries skipped",
         {{"standard_engine_name", "Nameless"}, {"engines", {{{"path", engine.string()}}, 7, {{"name", "Nameless"}}}}},
         delivered.treva96,
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StandardEngineChoice choice = choose_standard_engine(c.settings, delivered);
        EXPECT_EQ(choice.path, c.path);
        EXPECT_EQ(choice.entry ? choice.entry->name : std::nullopt, c.entry);
        EXPECT_EQ(choice.warning, c.warning);
    }
}

TEST_F(StandardEngine, SavedEntriesAreNormalised) {
    const Json settings = {{"engines",
                            {{{"name", "A"}, {"path", "/a"}, {"options", {{"Hash", 64}}}, {"own_pace", true}},
                             {{"name", "B"}, {"path", "/b"}, {"options", "junk"}, {"own_pace", "yes"}},
                             {{"name", ""}, {"path", "/c"}}}}};
    const auto saved = entries(settings);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].options, Json({{"Hash", 64}}));
    EXPECT_TRUE(saved[0].own_pace);
    EXPECT_EQ(saved[1].options, Json::object());
    EXPECT_FALSE(saved[1].own_pace);
    EXPECT_EQ(label(saved[1]), "B");
    EXPECT_EQ(label(std::filesystem::path("/engines/stockfish.exe")), "stockfish");
}

TEST(SmokeTest, FindingsAndLogLine) {
    testing::TempFolder folder;
    const fs::path data = folder.path();
    const fs::path engine = data / "engine";
    std::ofstream(engine) << "x";
    auto required = required_data_files(data);
    for (const auto& file : required) std::ofstream(file) << "x";
    const auto speaks_uci = [](const fs::path&) { return true; };

    auto findings = smoke_test_findings(required, {engine}, speaks_uci, {"--smoke-test"}, false);
    EXPECT_TRUE(findings.missing.empty());
    EXPECT_EQ(smoke_test_log_line(findings, std::nullopt, false),
              "smoke test: missing=[] invalid=[] bundle=None eboard=False");

    fs::remove(required.back());
    findings = smoke_test_findings(required, {engine, data / "gone"}, [&](const fs::path& p) { return p == engine; },
                                   {"--smoke-test", "--expect-eboard=1"}, false);
    EXPECT_EQ(findings.missing, (std::vector<std::string>{(data / "gone").string(), required.back().string(),
                                                          "electronic board module: expected 1, available False"}));
    EXPECT_EQ(findings.invalid, (std::vector<std::string>{(data / "gone").string()}));

    // An expectation of 0 is met by an edition without the board; 0 with a board present is not.
    EXPECT_TRUE(smoke_test_findings({}, {}, speaks_uci, {"--expect-eboard=0"}, false).missing.empty());
    EXPECT_EQ(smoke_test_findings({}, {}, speaks_uci, {"--expect-eboard=0"}, true).missing,
              (std::vector<std::string>{"electronic board module: expected 0, available True"}));
}

}  // namespace
}  // namespace kx
