#include "core/museum/museum_pages.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace kx {
namespace {

const char* const MUSEUM = R"json({
  "brands": [{"id": "hg", "name": "Mephisto", "summary": "Munich."}],
  "computers": [
    {"id": "glasgow", "brand_id": "hg", "title": "Mephisto III-S Glasgow", "year": 1984, "sources": ["a book"]},
    {"id": "mm2", "brand_id": "hg", "title": "Mephisto MM II"},
    {"id": "bare", "brand_id": "nobody", "title": "Bare"}
  ],
  "variants": [
    {"emulator_id": "glasgow", "computer_id": "glasgow", "display_name": "III-S Glasgow"},
    {"emulator_id": "mm2", "computer_id": "mm2"},
    {"emulator_id": "bare", "computer_id": "bare"}
  ]
})json";

class MuseumPages : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(path) << MUSEUM;
        ASSERT_TRUE(history.load()) << history.error();
    }

    testing::TempFolder folder;
    std::filesystem::path path = folder.path() / HISTORY_FILE_NAME;
    History history{path};
    const MachineInUse glasgow{"GLASGOW", "Glasgow engine"};
    const MachineInUse stockfish{std::nullopt, "Treva96"};
};

std::vector<std::string> texts(const PageContent& content) {
    std::vector<std::string> lines;
    for (const ArticleBlock& block : content.blocks) lines.push_back(block.text);
    return lines;
}

TEST_F(MuseumPages, CurrentLeadsToTheMachinesOwnPage) {
    EXPECT_EQ(current_page(history, glasgow).page, (MuseumPage{PageKind::computer, "glasgow", "GLASGOW", ""}));
    EXPECT_EQ(current_page(history, glasgow).log_line, "");
    EXPECT_EQ(current_page(history, stockfish).page, (MuseumPage{PageKind::index, "", "", "Treva96"}));

    const CurrentPage unknown = current_page(history, {"amsterd", "Amsterdam"});
    EXPECT_EQ(unknown.page, (MuseumPage{PageKind::unknown, "", "amsterd", "Amsterdam"}));
    EXPECT_EQ(unknown.log_line, "history: no museum record for emulator id 'amsterd' (engine 'Amsterdam')");

    History missing(folder.path() / "missing.json");
    const CurrentPage closed = current_page(missing, glasgow);
    EXPECT_EQ(closed.page.kind, PageKind::closed);
    EXPECT_EQ(closed.log_line.rfind("history: the museum database could not be read: file not readable: ", 0), 0u);
    EXPECT_EQ(texts(page_content(missing, closed.page, glasgow)).front(), MUSEUM_CLOSED_TITLE);
}

TEST_F(MuseumPages, StatusLineNamesWhatIsInTheMachine) {
    const std::vector<std::pair<MachineInUse, std::string>> cases{
        {glasgow, "IN THE MACHINE NOW: III-S GLASGOW"},
        {{"mm2", ""}, "IN THE MACHINE NOW: MEPHISTO MM II"},
        {{"amsterd", "Amsterdam"}, "IN THE MACHINE NOW: AMSTERDAM (NO RECORD)"},
        {{"amsterd", ""}, "IN THE MACHINE NOW: AMSTERD (NO RECORD)"},
        {stockfish, "IN THE MACHINE NOW: TREVA96, NOT AN EMULATED COMPUTER"},
        {{std::nullopt, ""}, "NO EMULATED COMPUTER IN THE MACHINE"},
    };
    for (const auto& [machine, line] : cases) EXPECT_EQ(status_line(history, machine), line);
}

TEST_F(MuseumPages, ManufacturerPageListsItsFamiliesWithTheMachineMarked) {
    const PageContent content = page_content(history, {PageKind::brand, "hg", "", ""}, glasgow);
    EXPECT_EQ(texts(content), (std::vector<std::string>{"IN THE MACHINE NOW: III-S GLASGOW", "Mephisto", "Munich.",
                                                        "2 COMPUTER FAMILIES IN THE MUSEUM"}));
    ASSERT_EQ(content.picks.size(), 2u);
    EXPECT_EQ(content.picks[0].text, "1984  Mephisto III-S Glasgow \u25C4");
    EXPECT_EQ(content.picks[1].text, "      Mephisto MM II");
    EXPECT_EQ(content.picks[1].target, (MuseumPage{PageKind::computer, "mm2", "", ""}));

    EXPECT_EQ(texts(page_content(history, {PageKind::brand, "nobody", "", ""}, glasgow))[1], "NOBODY");
}

TEST_F(MuseumPages, IndexSourcesAndMissingPages) {
    const PageContent index = page_content(history, {PageKind::index, "", "", "Treva96"}, stockfish);
    EXPECT_EQ(texts(index)[2], "3 historical computer families from 1 manufacturers. Choose a manufacturer:");
    ASSERT_EQ(index.picks.size(), 1u) << "a maker without a record is not listed";
    EXPECT_EQ(index.picks[0].text, "Mephisto  (2)");

    EXPECT_EQ(texts(page_content(history, {PageKind::sources, "glasgow", "", ""}, glasgow))[3], "a book");
    EXPECT_EQ(texts(page_content(history, {PageKind::sources, "mm2", "", ""}, glasgow))[3],
              "No sources are recorded for this article.");
    EXPECT_EQ(texts(page_content(history, {PageKind::computer, "gone", "", ""}, glasgow)),
              (std::vector<std::string>{"IN THE MACHINE NOW: III-S GLASGOW", "ARTICLE NOT FOUND",
                                        "No article 'gone' in the museum."}));
    EXPECT_EQ(texts(page_content(history, {PageKind::unknown, "", "amsterd", ""}, {"amsterd", ""}))[2],
              "The museum has no record of the emulated computer in the machine (emulator id 'amsterd', engine ?).");
}

TEST_F(MuseumPages, TheMachinesVariantShowsOnlyOnItsOwnFamily) {
    const auto has_in_machine = [](const PageContent& content) {
        return std::ranges::any_of(content.blocks,
                                   [](const ArticleBlock& block) { return block.label == "IN THE MACHINE"; });
    };
    EXPECT_TRUE(has_in_machine(page_content(history, {PageKind::computer, "glasgow", "", ""}, glasgow)));
    EXPECT_FALSE(has_in_machine(page_content(history, {PageKind::computer, "mm2", "", ""}, glasgow)));
}

TEST_F(MuseumPages, KeysFollowThePage) {
    struct Case {
        const char* name;
        MuseumPage page;
        MachineInUse machine;
        std::size_t opened;
        MuseumKeys keys;
    };
    const std::vector<Case> cases{
        {"article with sources", {PageKind::computer, "glasgow", "", ""}, glasgow, 1, {false, true, true, true, true}},
        {"article without sources", {PageKind::computer, "mm2", "", ""}, glasgow, 2, {true, true, true, true, false}},
        {"index with an ordinary engine",
         {PageKind::index, "", "", ""},
         stockfish,
         1,
         {false, true, false, false, false}},
        {"manufacturer with the machine's family",
         {PageKind::brand, "hg", "", ""},
         glasgow,
         3,
         {true, true, true, true, false}},
        {"sources page", {PageKind::sources, "glasgow", "", ""}, stockfish, 2, {true, true, true, true, false}},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(museum_keys(history, entry.page, entry.opened, entry.machine), entry.keys) << entry.name;

    History closed(folder.path() / "missing.json");
    EXPECT_FALSE(closed.load());
    EXPECT_EQ(museum_keys(closed, {PageKind::closed, "", "", ""}, 3, glasgow),
              (MuseumKeys{true, false, false, false, false}));
}

TEST(PageHistory, KeepsTheNewestFortyWithoutRepeats) {
    PageHistory pages;
    pages.push({PageKind::brand, "hg", "", ""});
    pages.push({PageKind::brand, "hg", "", ""});
    EXPECT_EQ(pages.size(), 1u) << "the same page twice in a row is one page";
    EXPECT_EQ(pages.back(), std::nullopt);

    pages.clear();
    for (int i = 0; i < 41; ++i) pages.push({PageKind::computer, std::to_string(i), "", ""});
    EXPECT_EQ(pages.size(), MUSEUM_PAGE_LIMIT);
    int steps = 0;
    std::optional<MuseumPage> page;
    while (auto previous = pages.back()) {
        page = previous;
        ++steps;
    }
    EXPECT_EQ(steps, 39);
    EXPECT_EQ(page->id, "1") << "the oldest page went";
}

}  // namespace
}  // namespace kx
