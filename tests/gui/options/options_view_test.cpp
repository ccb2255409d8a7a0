// OPTIONS on the whole console with the real standard engine: a scheme or board view change rebuilds
// the console while an engine searches or a match plays, and the search's move lands, the match goes
// on, the game and the clock stay; the dialog's rows save what they change; the beep at OFF sounds
// nothing; ABOUT opens the articles, and a missing article gives its box.

#include "ui/options/options_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <fstream>

#include "core/base/app_config.h"
#include "core/base/app_paths.h"
#include "core/game/game_session.h"
#include "core/game/time_control.h"
#include "core/museum/articles.h"
#include "gui/console/console_fixture.h"
#include "render/palette.h"
#include "support/open_dialog.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/about/about_dialog.h"
#include "ui/about/article_dialog.h"
#include "ui/board_canvas.h"
#include "ui/clock_window_canvas.h"
#include "ui/console/retro_chess_app.h"
#include "ui/console_dialog.h"
#include "ui/control_deck.h"
#include "ui/fascia_canvas.h"
#include "ui/key_cap.h"
#include "ui/match/match_panel.h"
#include "ui/match/match_view.h"
#include "ui/museum/history_screen.h"
#include "ui/museum/museum_view.h"
#include "ui/play/play_view.h"
#include "ui/push_button.h"

namespace kx {
namespace {

using namespace chess;
namespace fs = std::filesystem;

constexpr const char* MATCH_PEER = "/usr/games/stockfish";
// One second a move: long enough to change the scheme while the engine searches.
const Json SLOW_ENGINE_SETTINGS = {{"ui", {{"engine_control", {{"mode", "TIME PER MOVE"}, {"movetime_ms", 1000}}}}}};

class OptionsConsole : public testing::ConsoleFixture {
protected:
    void TearDown() override {
        ConsoleFixture::TearDown();
        apply_scheme(kx::palette(), "WALNUT");
    }
    [[nodiscard]] Json saved_ui() const { return saved_settings().value("ui", Json::object()); }
    [[nodiscard]] std::size_t plies() const { return app->session().game().move_history.size(); }
    // The rebuild lets the old console go once the event loop turns.
    static void settle() { QTest::qWait(20); }
};
TEST_F(OptionsConsole, SchemeChangeDuringASearchRebuildsAndTheEnginesMoveLands) {
    start(SLOW_ENGINE_SETTINGS);
    click(E2);
    click(E4);
    ASSERT_TRUE(app->session().engine_search_active());
    QPointer<BoardCanvas> old_board = app->widgets().board_canvas.data();

    app->options_view().set_application_theme("GREEN");
    settle();
    EXPECT_TRUE(old_board.isNull()) << "the console was built anew";
    EXPECT_EQ(kx::palette().DECK, "#182D23");
    EXPECT_EQ(kx::palette().BOARD_DARK, "#527B61");
    EXPECT_TRUE(app->widgets().application_shell->styleSheet().contains("#111C17")) << "the new console is green";
    EXPECT_EQ(saved_ui()["scheme"], "GREEN");

    ASSERT_TRUE(QTest::qWaitFor([&] { return plies() == 2; }, 20000)) << app->play().status();
    EXPECT_EQ(app->session().game().move_history.front(), "e2e4");
    EXPECT_EQ(app->play().status(), "WHITE TO MOVE");
    EXPECT_FALSE(app->session().engine_search_active());
}

TEST_F(OptionsConsole, SameSchemeDoesNothingAndGraphiteAndBackRestoresWalnut) {
    start();
    QPointer<QFrame> shell = app->widgets().application_shell.data();
    app->options_view().set_application_theme("WALNUT");
    app->options_view().set_application_theme("PINK");
    settle();
    EXPECT_EQ(app->widgets().application_shell.data(), shell.data()) << "no rebuild";
    EXPECT_FALSE(saved_ui().contains("scheme"));

    app->options_view().set_application_theme("GRAPHITE");
    EXPECT_EQ(kx::palette().DECK, "#1B1C1D");
    app->options_view().set_application_theme("WALNUT");
    settle();
    EXPECT_EQ(kx::palette().DECK, "#312218");
    EXPECT_EQ(kx::palette().BOARD_DARK, "#A96F56");
}

TEST_F(OptionsConsole, BoardViewChangeKeepsTheGameAndTheClock) {
    start({{"ui", {{"play_mode", "Human vs Human"}}}});
    app->session().set_time_control("5 MIN / GAME", false);
    click(E2);
    click(E4);
    click(E7);
    click(E5);
    ASSERT_EQ(plies(), 2u);
    const auto white = app->session().clock().remaining(WHITE);
    const std::string moves = app->play().move_list_text();

    app->options_view().set_board_view("MAXIMIZED");
    settle();
    EXPECT_TRUE(app->tablet_mode());
    EXPECT_TRUE(app->widgets().panel_fascia) << "the keypad view's panel fascia";
    EXPECT_FALSE(app->widgets().header_frame);
    EXPECT_EQ(saved_ui()["board_view"], "MAXIMIZED");
    EXPECT_EQ(plies(), 2u);
    EXPECT_EQ(app->play().move_list_text(), moves);
    EXPECT_EQ(app->session().clock().label(), "5 MIN / GAME");
    ASSERT_TRUE(white && app->session().clock().remaining(WHITE));
    EXPECT_NEAR(static_cast<double>(*app->session().clock().remaining(WHITE)), static_cast<double>(*white), 1000.0);

    // Moves go on by clicks on the new board.
    click(G1);
    click(F3);
    EXPECT_EQ(plies(), 3u);
    app->options_view().set_board_view("MAXIMIZED");
    app->options_view().set_board_view("anything else is STANDARD");
    settle();
    EXPECT_FALSE(app->tablet_mode());
    EXPECT_TRUE(app->widgets().header_frame);
}

TEST_F(OptionsConsole, AnOpenHistoryScreenComesBackOnItsPageAndAClosedOneStaysClosed) {
    start();
    MuseumView& museum = app->museum();
    museum.open_history();
    ASSERT_TRUE(museum.history_screen_shown());
    museum.screen()->open_index();
    const MuseumPage page = museum.screen()->page();
    const std::size_t pages = museum.screen()->pages_opened();

    app->options_view().set_application_theme("BLUE");
    settle();
    ASSERT_TRUE(museum.history_screen_shown()) << "the museum was open before the scheme changed";
    EXPECT_EQ(museum.screen()->parentWidget(), app->widgets().board_canvas->parentWidget());
    EXPECT_EQ(museum.screen()->page(), page);
    EXPECT_EQ(museum.screen()->pages_opened(), pages) << "BACK still leads where it did";

    museum.close_history();
    app->options_view().set_board_view("MAXIMIZED");
    settle();
    EXPECT_FALSE(museum.history_screen_shown());
}

TEST_F(OptionsConsole, ASchemeAndABoardViewChangeDuringAMatchLetTheMatchGoOn) {
    start();
    MatchView& match = app->match();
    TimeControlSpec clock;
    clock.minutes = 1;
    clock.increment_s = 0.5;
    match.start_engine_match(spec_from(fs::path(MATCH_PEER)), spec_from(delivered_engine_paths().treva96),
                             MatchSettings{std::nullopt, std::nullopt, clock});
    ASSERT_TRUE(QTest::qWaitFor([&] { return plies() >= 2; }, 20000));
    // The new console's clock face shows the match clock's times, not a blank face.
    const auto shows_match_clock = [&] {
        return QTest::qWaitFor(
            [&] {
                const ClockFaceContent& face = app->widgets().clock_window_canvas->content();
                return face.white != "--:--" && face.black != "--:--" && face.white.find(':') != std::string::npos;
            },
            2000);
    };

    app->options_view().set_application_theme("BLUE");
    settle();
    EXPECT_TRUE(shows_match_clock());
    EXPECT_TRUE(match.match_active());
    ASSERT_TRUE(match.panel());
    EXPECT_TRUE(app->widgets().match_panel->isVisible());
    EXPECT_EQ(match.panel()->name(WHITE), "WHITE  STOCKFISH");
    EXPECT_FALSE(match.panel()->output(WHITE)->toPlainText().isEmpty()) << "the output box's text came back";

    const std::size_t before = plies();
    app->options_view().set_board_view("MAXIMIZED");
    settle();
    EXPECT_TRUE(shows_match_clock());
    EXPECT_TRUE(match.match_active());
    EXPECT_TRUE(app->widgets().match_panel->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return plies() >= before + 2 || !match.match_active(); }, 20000));
    EXPECT_GT(plies(), before) << "the match played on";
    match.stop_engine_match();
}

TEST_F(OptionsConsole, DialogRowsApplyAndSaveAndASchemeReopensTheDialog) {
    start();
    bool reopened = false;
    testing::when_open<OptionsDialog>([&](OptionsDialog& dialog) {
        EXPECT_TRUE(dialog.choice(OptionSection::scheme, "WALNUT")->isChecked());
        EXPECT_TRUE(dialog.choice(OptionSection::beep, "NORMAL")->isChecked());
        EXPECT_EQ(dialog.choice(OptionSection::pieces, "E-BOARD"), nullptr);
        dialog.choice(OptionSection::notation, "LETTERS")->click();
        dialog.choice(OptionSection::pieces, "2D WOOD")->click();
        dialog.choice(OptionSection::move_indicator, "SQUARE")->click();
        dialog.choice(OptionSection::board_leds, "DIM")->click();
        dialog.choice(OptionSection::mode, "HUMAN VS HUMAN")->click();
        dialog.choice(OptionSection::beep, "OFF")->click();
        testing::when_shown<OptionsDialog>([&](OptionsDialog& again) {
            reopened = true;
            EXPECT_TRUE(again.choice(OptionSection::scheme, "GREEN")->isChecked());
            EXPECT_TRUE(again.choice(OptionSection::notation, "LETTERS")->isChecked());
            again.key("CLOSE")->invoke();
        });
        dialog.choice(OptionSection::scheme, "GREEN")->click();
    });
    app->options_view().open_options_dialog();
    EXPECT_TRUE(reopened);
    EXPECT_EQ(kx::palette().DECK, "#182D23");
    const Json ui = saved_ui();
    EXPECT_EQ(ui["notation"], "LETTERS");
    EXPECT_EQ(ui["pieces"], "2D WOOD");
    EXPECT_EQ(ui["indicator"], "SQUARE");
    EXPECT_EQ(ui["led_level"], "DIM");
    EXPECT_EQ(ui["beep_level"], "OFF");
    EXPECT_FALSE(ui.contains("play_mode")) << "the mode is not saved";
    EXPECT_EQ(app->session().play_mode(), PlayMode::human_vs_human);
    EXPECT_EQ(app->widgets().board_canvas->scene().indicator_mode, IndicatorMode::square);
}

TEST_F(OptionsConsole, TheOptionsKeyOpensTheDialogAndAboutLeadsToTheStory) {
    start();
    PushButton* key = app->widgets().deck_keys.at("OPTIONS");
    EXPECT_EQ(key->state(), KeyState::normal);
    bool story_read = false;
    testing::when_open<OptionsDialog>([&](OptionsDialog& dialog) {
        testing::when_shown<AboutDialog>([&](AboutDialog& about) {
            EXPECT_NE(about.text_box()->toPlainText().indexOf("IMPRESSUM") + 1, -1);
            const QString text = about.text_box()->toPlainText();
            EXPECT_LT(text.indexOf("TEAM"), text.indexOf("THE ENGINES"));
            EXPECT_LT(text.indexOf("SUPPORT"), text.indexOf("PIECE ARTWORK CREDIT"));
            testing::when_shown<ArticleDialog>([&](ArticleDialog& article) {
                story_read = true;
                EXPECT_EQ(article.windowTitle(), "INSIDE KELMORATHIX 3100");
                EXPECT_EQ(article.portrait(), nullptr);
                EXPECT_TRUE(article.reading_area()->toPlainText().startsWith("Inside the Kelmorathix 3100"));
                EXPECT_FALSE(article.reading_area()->toPlainText().contains("##"));
                article.return_key()->invoke();
            });
            about.key("THE STORY OF TREVA")->invoke();
        });
        dialog.key("ABOUT")->invoke();
    });
    key->invoke();
    EXPECT_TRUE(story_read);
}

TEST_F(OptionsConsole, TheSavedBeepLevelIsAppliedAtStartAndOnlyListedLevelsAreTaken) {
    start({{"ui", {{"beep_level", "QUIET"}}}});
    ConsoleBeep& beep = app->options_view().beep_player().beep();
    EXPECT_DOUBLE_EQ(beep.current_level(), 0.18);
    app->options_view().set_beep_level("LOUD");
    EXPECT_DOUBLE_EQ(beep.current_level(), 0.6);
    app->options_view().set_beep_level("DEAFENING");
    EXPECT_DOUBLE_EQ(beep.current_level(), 0.6);
    EXPECT_EQ(saved_ui()["beep_level"], "LOUD");
}

TEST(ArticleWindow, InterviewHasItsPortraitAndQuestionsLoseTheirAsterisks) {
    testing::TempFolder folder;
    const fs::path data = packaged_data_directory();
    fs::copy_file(data / "Lorvent.png", folder.path() / "Lorvent.png");
    const std::string_view file = article_file("interview");
    std::ofstream(folder.path() / fs::path(std::u8string(file.begin(), file.end())))
        << "# A Life\n## In chess\n\n\n**Where did it begin?**\nAt a club.\n";
    bool shown = false;
    testing::when_open<ArticleDialog>([&](ArticleDialog& article) {
        shown = true;
        EXPECT_EQ(article.windowTitle(), QString::fromUtf8("KELMORATHIX 3100 \u2014 INTERVIEW"));
        EXPECT_NE(article.portrait(), nullptr);
        EXPECT_LE(article.portrait()->pixmap().width(), 130);
        EXPECT_LE(article.portrait()->pixmap().height(), 190);
        EXPECT_EQ(article.reading_area()->toPlainText(), "A Life\nIn chess\nWhere did it begin?\nAt a club.");
        article.reject();
    });
    EXPECT_TRUE(show_article_dialog(nullptr, "interview", folder.path()));
    EXPECT_TRUE(shown);
}

TEST(ArticleWindow, AMissingArticleGivesItsBoxAndNoWindow) {
    testing::TempFolder folder;
    std::string message;
    testing::when_open<ConsoleDialog>([&](ConsoleDialog& box) {
        for (const QLabel* label : box.findChildren<QLabel*>()) message += label->text().toStdString() + "\n";
        box.answer(std::string("ok"));
    });
    EXPECT_FALSE(show_article_dialog(nullptr, "treva", folder.path()));
    EXPECT_NE(message.find(ARTICLE_NOT_FOUND_TITLE), std::string::npos) << message;
    EXPECT_NE(message.find("The original article could not be opened."), std::string::npos) << message;
    EXPECT_NE(message.find("The Story of Treva.md"), std::string::npos) << message;
}

TEST(ConsoleBeepPlayer, OffPlaysNothingAndNoAudioOutputRingsTheBell) {
    ConsoleBeepPlayer player;
    player.set_audio_output(QAudioDevice());  // no sound system
    int bells = 0;
    EXPECT_FALSE(player.play(2, [&] { ++bells; }));
    EXPECT_EQ(bells, 1) << "the fallback where no sound can be played";
    player.beep().set_level(0.0);
    EXPECT_FALSE(player.play(1, [&] { ++bells; }));
    EXPECT_EQ(bells, 1) << "OFF rings nothing";
    EXPECT_EQ(player.beep().cached_images(), 0u) << "nothing was built for a sound never played";
}

}  // namespace
}  // namespace kx
