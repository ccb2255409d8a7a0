#include "ui/styled_option_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

#include "render/palette.h"

namespace kx {
namespace {

TEST(StyledOptionMenu, ChoosingAnEntryShowsItAndReportsOnlyRealChanges) {
    StyledOptionMenu menu(nullptr, {"Novice", "Club", "Master"}, "Club");
    QSignalSpy changed(&menu, &StyledOptionMenu::changed);
    EXPECT_EQ(menu.text(), "Club");
    ASSERT_EQ(menu.drop_menu()->actions().size(), 3);

    menu.entry("Master")->trigger();
    EXPECT_EQ(menu.value(), "Master");
    EXPECT_EQ(menu.text(), "Master");
    menu.entry("Master")->trigger();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "Master");
    EXPECT_EQ(menu.entry("Grandmaster"), nullptr);
}

TEST(StyledOptionMenu, AnEntryWithAnActionTakesItsAnswerOrKeepsTheValue) {
    StyledOptionMenu menu(nullptr, {"No Clock", "CUSTOM..."}, "No Clock");
    QSignalSpy changed(&menu, &StyledOptionMenu::changed);
    std::optional<std::string> answer;
    menu.set_entry_action("CUSTOM...", [&answer] { return answer; });

    menu.entry("CUSTOM...")->trigger();
    EXPECT_EQ(menu.value(), "No Clock");  // nothing answered: the value stays
    EXPECT_EQ(changed.count(), 0);

    answer = "10 MOVES / 1 MIN";
    menu.entry("CUSTOM...")->trigger();
    EXPECT_EQ(menu.value(), "10 MOVES / 1 MIN");  // shown though the menu does not list it
    EXPECT_EQ(changed.count(), 1);
}

TEST(StyledOptionMenu, TakesTheSchemeInForce) {
    QuellonPalette blue;
    apply_scheme(blue, "BLUE");
    StyledOptionMenu menu(nullptr, {"A"}, "A", &blue);
    EXPECT_TRUE(menu.styleSheet().contains(QString::fromStdString(blue.BEZEL)));
    EXPECT_TRUE(menu.drop_menu()->styleSheet().contains(QString::fromStdString(blue.PANEL)));
}

}  // namespace
}  // namespace kx
