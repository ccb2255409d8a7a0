// FORMS beside an emulated computer's Level field in UCI OPTIONS: the presets, the hint, and the
// placeholder selected for overtyping; an ordinary engine gets neither.

#include <gtest/gtest.h>

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "core/engine/uci_options.h"
#include "ui/engines/uci_options_dialog.h"
#include "ui/styled_option_menu.h"

namespace kx {
namespace level_forms_test {

// Level is the first option, so control(0) and read()[0] in the tests below both mean the Level
// field. Hash only adds an ordinary option after it.
const char* const LEVEL_HANDSHAKE =
    "option name Level type string default NORMAL 0:05\n"
    "option name Hash type spin default 16 min 1 max 64\n";

// Runs the handshake through the real option parser, then builds the rows from the parsed options,
// so options must be filled in before rows. Only the level forms differ from test to test.
UciOptionsSetup level_setup(LevelPresets forms) {
    UciOptionsSetup made;
    made.engine_label = "Mephisto Milano";
    made.file_name = "milano.bat";
    made.options = parse_options(LEVEL_HANDSHAKE);
    made.rows = option_rows(made.options, {});
    made.level_forms = std::move(forms);
    return made;
}

TEST(LevelForms, AFormGoesIntoTheFieldWithItsPlaceholderSelected) {
    const LevelPresets forms{{{"NORMAL m:ss", "NORMAL m:ss    seconds a move"},
                              {"INFINITE", "INFINITE"},
                              {"TURN nn IN h:mm", "TURN nn IN h:mm"}},
                             FILE_HINT};
    UciOptionsDialog dialog(nullptr, level_setup(forms));
    ASSERT_TRUE(dialog.forms_key());
    EXPECT_EQ(dialog.forms_key()->text(), FORMS_KEY);
    EXPECT_EQ(dialog.level_hint()->text(), FILE_HINT);
    auto* field = qobject_cast<QLineEdit*>(dialog.control(0));
    ASSERT_TRUE(field);
    // Only the first placeholder is selected, and the cursor stands at its end. In "TURN nn IN
    // h:mm" the nn covers positions 5 to 7, so the cursor is at 7 and h:mm stays unselected.
    // INFINITE has no placeholder, so the cursor goes to the end of its 8 letters.
    const struct {
        const char* label;
        const char* value;
        const char* selected;
        int cursor;
    } cases[] = {
        {"NORMAL m:ss    seconds a move", "NORMAL m:ss", "m:ss", 11},
        {"TURN nn IN h:mm", "TURN nn IN h:mm", "nn", 7},
        {"INFINITE", "INFINITE", "", 8},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Entries are found by their menu label, which may carry a remark such as "seconds a move"
        // that must not reach the field.
        QAction* entry = dialog.forms_key()->entry(row.label);
        ASSERT_TRUE(entry);
        entry->trigger();
        EXPECT_EQ(field->text(), row.value);
        EXPECT_EQ(field->selectedText(), row.selected);
        EXPECT_EQ(field->cursorPosition(), row.cursor);
        EXPECT_EQ(dialog.forms_key()->text(), FORMS_KEY) << "the key keeps its caption";
    }
    // The cases share one field and each replaces the text before it, so the last one, INFINITE,
    // is what the dialog reads back.
    EXPECT_EQ(std::get<std::string>(dialog.read()[0]), "INFINITE");
    dialog.finish(false);
}

TEST(LevelForms, SixtyFourSquaresComeInThreeColumns) {
    UciOptionsDialog dialog(nullptr, level_setup(level_presets("/kx/messchess/fdes2100d.bat", true, std::nullopt)));
    ASSERT_TRUE(dialog.forms_key());
    auto* grid = dialog.forms_key()->drop_menu()->findChild<QGridLayout*>();
    ASSERT_TRUE(grid);
    std::vector<int> column_lengths;
    for (int column = 0; column < grid->columnCount(); ++column) {
        // itemAtPosition gives null for an empty cell or a row past the end, which stops the count
        // at the column's length.
        int length = 0;
        while (grid->itemAtPosition(length, column)) ++length;
        column_lengths.push_back(length);
    }
    EXPECT_EQ(column_lengths, (std::vector<int>{22, 22, 20}));
    // Row 0 of column 1 follows the 22 squares of column 0, so it is square 22 counted from 0: 22
    // = 2 * 8 + 6, the third file and seventh rank.
    auto* square = qobject_cast<QToolButton*>(grid->itemAtPosition(0, 1)->widget());
    ASSERT_TRUE(square);
    EXPECT_EQ(square->text(), "c7") << "read down each column: a1..a8, b1..b8, c1.. and on";
    square->click();
    EXPECT_EQ(std::get<std::string>(dialog.read()[0]), "c7");
    dialog.finish(false);
}

TEST(LevelForms, AComputerWithoutFormsGetsTheHintAndAnOrdinaryEngineNothing) {
    {
        UciOptionsDialog dialog(nullptr, level_setup({{}, GENERAL_HINT}));
        EXPECT_FALSE(dialog.forms_key());
        ASSERT_TRUE(dialog.level_hint());
        EXPECT_EQ(dialog.level_hint()->text(), GENERAL_HINT);
        dialog.finish(false);
    }
    UciOptionsDialog dialog(nullptr, level_setup({}));
    EXPECT_FALSE(dialog.forms_key());
    EXPECT_FALSE(dialog.level_hint());
    // A search by object name also rules out a label that was made but is not returned by
    // level_hint().
    EXPECT_FALSE(dialog.findChild<QLabel*>("level_hint"));
    dialog.finish(false);
}

}  // namespace level_forms_test
}  // namespace kx
