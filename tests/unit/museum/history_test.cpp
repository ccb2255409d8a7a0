#include "core/museum/history.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/museum/history_text.h"
#include "support/temp_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

// A small museum: two makers, families with and without years, a variant in capitals, a variant
// its family does not list, and one pointing at a family that is not there.
const char* const SMALL_MUSEUM = R"json({
  "schema_version": 2,
  "brands": [
    {"id": "hg", "name": "Mephisto", "company": "Hegener + Glaser", "country": "Germany", "summary": "From Munich."},
    {"id": "other", "name": "Aardvark Others"},
    {"id": "fid", "name": "fidelity"},
    {"id": "lonely", "name": "No Families"},
    {"name": "no id"}
  ],
  "computers": [
    {"id": "late", "brand_id": "hg", "title": "Zeta", "year": 1990},
    {"id": "undated", "brand_id": "hg", "title": "Alpha"},
    {"id": "early", "brand_id": "hg", "title": "beta", "year": "1984/85",
     "emulator_ids": ["glasgow", "glasgowa"]},
    {"id": "same_year", "brand_id": "hg", "title": "Alpha 84", "year": 1984},
    {"id": "cc", "brand_id": "fid", "title": "Challenger"},
    {"id": "misc", "brand_id": "other", "title": "Misc"},
    "not an object",
    {"title": "no id"}
  ],
  "variants": [
    {"emulator_id": "zzextra", "computer_id": "early"},
    {"emulator_id": "GLASGOWA", "computer_id": "early", "display_name": "Glasgow (set 2)"},
    {"emulator_id": "aaextra", "computer_id": "early"},
    {"emulator_id": "glasgow", "computer_id": "early", "display_name": "III-S Glasgow"},
    {"emulator_id": "cc1", "computer_id": "cc"},
    {"emulator_id": "orphan", "computer_id": "gone"},
    {"emulator_id": "nofamily"},
    {"emulator_id": "misc1", "computer_id": "misc"}
  ]
})json";

class MuseumFile : public ::testing::Test {
protected:
    History& read(const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        history = std::make_unique<History>(path);
        history->load();
        return *history;
    }

    testing::TempFolder folder;
    fs::path path = folder.path() / HISTORY_FILE_NAME;
    std::unique_ptr<History> history;
};

std::vector<std::string> ids_of(const std::vector<const Json*>& records, const char* key = "id") {
    std::vector<std::string> ids;
    for (const Json* record : records) ids.push_back(field_text(record, key));
    return ids;
}

TEST_F(MuseumFile, IndexesAndOrdersTheRecords) {
    const History& museum = read(SMALL_MUSEUM);
    ASSERT_TRUE(museum.available()) << museum.error();
    EXPECT_EQ(museum.error(), "");
    EXPECT_EQ(museum.schema_version(), "2");
    const HistoryCounts counts = museum.counts();
    EXPECT_EQ(counts.families, 6u);
    EXPECT_EQ(counts.variants, 7u);
    EXPECT_EQ(counts.manufacturers, 4u);

    // Oldest first by the year's first four digits, same year by title without case, no year last.
    EXPECT_EQ(ids_of(museum.computers_of("hg")), (std::vector<std::string>{"same_year", "early", "late", "undated"}));
    // By name without case, "other" last, makers without families left out.
    EXPECT_EQ(ids_of(museum.brands()), (std::vector<std::string>{"fid", "hg", "other"}));
    // The family's own order, then the unlisted ones by id.
    EXPECT_EQ(ids_of(museum.variants_of("early"), "emulator_id"),
              (std::vector<std::string>{"glasgow", "GLASGOWA", "aaextra", "zzextra"}));
    EXPECT_TRUE(museum.computers_of("lonely").empty());
    EXPECT_TRUE(museum.variants_of("nothing").empty());
}

TEST_F(MuseumFile, ResolvesMachineKeysWithoutCase) {
    const History& museum = read(SMALL_MUSEUM);
    const auto glasgow = museum.resolve("glasgowa");
    ASSERT_TRUE(glasgow);
    EXPECT_EQ(field_text(glasgow->computer, "id"), "early");
    EXPECT_EQ(field_text(glasgow->variant, "display_name"), "Glasgow (set 2)");
    EXPECT_EQ(field_text(glasgow->brand, "name"), "Mephisto");
    EXPECT_TRUE(museum.resolve("GLASGOW"));

    EXPECT_FALSE(museum.resolve("orphan")) << "its family is not in the file";
    EXPECT_FALSE(museum.resolve("nofamily")) << "a variant without a family is skipped";
    EXPECT_FALSE(museum.resolve("unknown"));
    EXPECT_EQ(museum.computer("nothing"), nullptr);
    EXPECT_EQ(museum.brand("nothing"), nullptr);
}

TEST_F(MuseumFile, LaterRecordsReplaceEarlierOnes) {
    const History& museum = read(R"({"brands": [{"id": 7, "name": "first"}, {"id": "7", "name": "second"}],
        "computers": [{"id": "a", "brand_id": 7, "title": "old"}, {"id": "a", "brand_id": "7", "title": "new"}],
        "variants": [{"emulator_id": "x", "computer_id": "a"}, {"emulator_id": "X", "computer_id": "a",
                      "display_name": "later"}]})");
    ASSERT_TRUE(museum.available());
    EXPECT_EQ(museum.counts().families, 1u);
    EXPECT_EQ(field_text(museum.computer("a"), "title"), "new");
    EXPECT_EQ(field_text(museum.brand("7"), "name"), "second");
    EXPECT_EQ(museum.computers_of("7").size(), 1u);
    EXPECT_EQ(field_text(museum.variant("x"), "display_name"), "later");
}

// A file a user replaced: the museum stays closed with the reason, or shows what it can.
TEST_F(MuseumFile, BadInputClosesTheMuseumWithTheReason) {
    const std::string lists =
        R"("brands": [], "computers": [{"id": "a"}], "variants": [{"emulator_id": "x", "computer_id": "a"}])";
    struct Case {
        const char* name;
        std::string text;
        std::string reason;  // empty: the museum opens
    };
    const std::vector<Case> cases{
        {"empty file", "", "bad JSON"},
        {"not JSON", "{museum", "bad JSON"},
        {"not an object", "[1, 2]", "wrong shape"},
        {"variants as an object", R"({"brands": [], "computers": [{"id": "a"}], "variants": {}})", "wrong shape"},
        {"brands missing", R"({"computers": [], "variants": []})", "wrong shape"},
        {"no variants", R"({"brands": [], "computers": [{"id": "a"}], "variants": []})", "empty database"},
        {"only broken records",
         R"({"brands": [1], "computers": [{"id": null}, []], "variants": [{"emulator_id": {}}]})", "empty database"},
        {"bytes that are not UTF-8", "{\"brands\": [], \"computers\": [{\"id\": \"\xff\xfe\"}], \"variants\": []}",
         "bad JSON"},
        {"deep nesting", "{" + lists + ", \"deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "bad JSON"},
        {"brackets inside texts do not count", "{" + lists + ", \"text\": \"" + std::string(1000, '[') + "\"}", ""},
        {"wrong types of fields", "{" + lists + R"(, "schema_version": [1]})", ""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const History& museum = read(entry.text);
        EXPECT_EQ(museum.available(), entry.reason.empty());
        if (!entry.reason.empty()) {
            EXPECT_EQ(museum.error().rfind(entry.reason + ": ", 0), 0u) << museum.error();
            EXPECT_TRUE(museum.brands().empty());
            EXPECT_FALSE(museum.resolve("x"));
        }
    }
}

TEST_F(MuseumFile, RefusesAFileTooLargeWithoutReadingIt) {
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(50 * 1024 * 1024));
        out << ' ';
    }
    History museum(path);
    EXPECT_FALSE(museum.load());
    EXPECT_EQ(museum.error().rfind("file too large: ", 0), 0u) << museum.error();
}

TEST_F(MuseumFile, AFailedLoadIsTriedAgain) {
    History museum(path);
    EXPECT_FALSE(museum.load());
    EXPECT_EQ(museum.error().rfind("file not readable: ", 0), 0u) << museum.error();
    std::ofstream(path) << SMALL_MUSEUM;
    EXPECT_TRUE(museum.load());
    EXPECT_EQ(museum.error(), "");
}

TEST(DeliveredMuseum, KnowsEveryCatalogueComputer) {
    History museum;
    ASSERT_TRUE(museum.load()) << museum.error();
    for (const char* key : {"glasgow", "mm5", "milano", "cexpert", "analystdpp", "fdes2000d", "fdes2100d", "fdes2265",
                            "fdes2325", "concvicp", "concams", "concglap", "tascr30"}) {
        SCOPED_TRACE(key);
        const auto machine = museum.resolve(key);
        ASSERT_TRUE(machine);
        EXPECT_NE(machine->brand, nullptr);
        EXPECT_FALSE(year_text(*machine->computer).empty());
        EXPECT_FALSE(programmers_text(*machine->computer).empty());
        EXPECT_FALSE(field_text(machine->computer, "story").empty());
        EXPECT_FALSE(sources_of(*machine->computer).empty());
    }
    for (const Json* brand : museum.brands()) EXPECT_FALSE(field_text(brand, "summary").empty()) << brand->dump();
}

}  // namespace
}  // namespace kx
