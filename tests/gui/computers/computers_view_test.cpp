// The chess computer dialogs driven through their keys, over a CB-Emu folder and a settings file of
// the test's own: finding the emulator, MALVERIN'S CHOICE's USE and ADD, and the machine-list chooser.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <fstream>

#include "core/base/app_config.h"
#include "core/engine/chess_computers.h"
#include "support/file_text.h"
#include "support/open_dialog.h"
#include "support/temp_folder.h"
#include "ui/computers/computers_view.h"
#include "ui/computers/machine_chooser_dialog.h"
#include "ui/computers/malverins_choice_dialog.h"
#include "ui/console_dialog.h"
#include "ui/key_cap.h"

namespace kx {
namespace computers_view_test {

namespace fs = std::filesystem;
using testing::when_shown;

constexpr const char* MACHINE_LIST =
    "milano; milano; Mephisto Milano\n"
    "mm5; mm5; Mephisto MM V\n"
    "glasgow; glasgow; Mephisto III-S Glasgow\n"
    "academy; academy; Mephisto Academy\n"
    "cexpert; cexpert; Novag Constellation Expert\n"
    "sfortee; sfortee; Novag Super Forte\n"
    "newmach; newmach; A MessNew Machine; new\n";

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void click(KeyCap* key) {
    ASSERT_TRUE(key);
    QTest::mouseClick(key, Qt::LeftButton);
}

// Answers the next message boxes with OK, one after the other, keeping "TITLE: message" of each.
void answer_boxes(std::shared_ptr<std::vector<std::string>> seen, int count) {
    if (count == 0) return;
    when_shown<ConsoleDialog>([seen, count](ConsoleDialog& box) {
        seen->push_back(box.findChild<QLabel*>("title")->text().toStdString() + ": " +
                        box.findChild<QLabel*>("message")->text().toStdString());
        answer_boxes(seen, count - 1);
        box.answer(std::string("ok"));
    });
}

void select_rows(QListWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (const int row : rows) list->item(row)->setSelected(true);
}

class ComputersViewTest : public ::testing::Test {
protected:
    ComputersViewTest() {
        cb_emu = temp.path() / "CB-Emu";
        write(cb_emu / "MessChess" / "MessChess.exe", "emulator");
        write(cb_emu / "MessChess" / "Hiarcs" / "MessChess.lst", MACHINE_LIST);
        settings_path = temp.path() / "engine_config.json";
        write(settings_path, "{}");
        places.batches = {temp.path() / "messchess", temp.path() / "mame_plugin"};
    }

    std::unique_ptr<ComputersView> view() {
        auto made = std::make_unique<ComputersView>(
            nullptr, settings_path, places,
            ComputersView::Hooks{[this](const std::string& text) { statuses.push_back(text); },
                                 [this](const EngineSpec& entry, bool remember) {
                                     started = entry;
                                     started_remembered = remember;
                                 },
                                 [] { return std::optional<std::string>(); }});
        made->set_file_chooser([this](const FileQuestion& question) -> std::optional<fs::path> {
            questions.push_back(question);
            return answers.empty() ? std::nullopt : std::optional<fs::path>(answers.front());
        });
        return made;
    }
    [[nodiscard]] Json settings() const { return read_engine_config(settings_path); }
    void store_cb_emu() {
        update_engine_config(settings_path, [this](Json& s) { s["cb_emu_dir"] = cb_emu.string(); });
    }
    // Opens MALVERIN'S CHOICE and lets `act` press its keys.
    void in_malverins_choice(bool remember, std::function<void(MalverinsChoiceDialog&)> act) {
        auto shown = std::make_shared<bool>(false);
        when_shown<MalverinsChoiceDialog>([act, shown](MalverinsChoiceDialog& dialog) {
            *shown = true;
            act(dialog);
            if (!dialog.is_finished()) click(dialog.key("CLOSE"));
        });
        view()->open_chess_computers(remember);
        EXPECT_TRUE(*shown);
    }

    testing::TempFolder temp;
    fs::path cb_emu;
    fs::path settings_path;
    ComputerPlaces places;
    std::vector<std::string> statuses;
    std::optional<EngineSpec> started;
    bool started_remembered = false;
    std::vector<FileQuestion> questions;
    std::vector<fs::path> answers;
};

TEST_F(ComputersViewTest, AFolderWithoutTheEmulatorIsRefusedAndNotStored) {
    const fs::path empty = temp.path() / "not-cb-emu";
    fs::create_directories(empty);
    answers = {empty};
    auto seen = std::make_shared<std::vector<std::string>>();
    answer_boxes(seen, 2);
    EXPECT_EQ(view()->_cb_emu_folder(), std::nullopt);
    ASSERT_EQ(seen->size(), 2u);
    EXPECT_TRUE((*seen)[0].starts_with("MALVERIN'S CHOICE: "));
    EXPECT_NE((*seen)[0].find("Install it, then choose its folder here, the one that holds the MessChess folder; "
                              "KELMORATHIX remembers it."),
              std::string::npos);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, CB_EMU_FOLDER_TITLE);
    EXPECT_TRUE(questions[0].folder);
    EXPECT_EQ((*seen)[1], "MALVERIN'S CHOICE: No MessChess\\MessChess.exe in\n" + empty.string());
    EXPECT_FALSE(settings().contains("cb_emu_dir"));

    // The right folder is stored, and asked for no more.
    answers = {cb_emu};
    answer_boxes(seen, 1);
    EXPECT_EQ(view()->_cb_emu_folder(), cb_emu);
    EXPECT_EQ(settings()["cb_emu_dir"], cb_emu.string());
    questions.clear();
    EXPECT_EQ(view()->_cb_emu_folder(false), cb_emu);
    EXPECT_TRUE(questions.empty());
}

TEST_F(ComputersViewTest, TheEditionsFolderIsNeverAskedForAndStartsItsOwnBatchFile) {
    const fs::path edition = temp.path() / "cb_emu";
    write(edition / "MessChess" / "MessChess.exe", "emulator");
    write(edition / "milano.bat", "@echo off\r\n");
    places.edition = edition;
    in_malverins_choice(false, [](MalverinsChoiceDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("folder_line")->text(), EDITION_FOLDER_LINE);
        for (int i = 0; i < dialog.list()->count(); ++i)
            EXPECT_EQ(dialog.list()->item(i)->text().indexOf(NOT_IN_CB_EMU), -1) << "availability stays empty";
        select_rows(dialog.list(), {2});
        click(dialog.key("USE"));
    });
    EXPECT_TRUE(questions.empty());
    ASSERT_TRUE(started);
    EXPECT_EQ(started->path, (edition / "milano.bat").string());
    EXPECT_TRUE(started->own_pace);
    EXPECT_FALSE(fs::exists(places.batches.folder / "milano.bat")) << "no batch file of ours";
    EXPECT_EQ(statuses.back(), "STARTING MEPHISTO MILANO");
}

TEST_F(ComputersViewTest, UseKeepsTheComputerOnlyWhenTheStandardEngineBoxIsSet) {
    store_cb_emu();
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        started.reset();
        in_malverins_choice(remember, [](MalverinsChoiceDialog& dialog) {
            EXPECT_EQ(dialog.list()->count(), 13);
            EXPECT_TRUE(dialog.list()->item(0)->isSelected()) << "the first line is selected";
            select_rows(dialog.list(), {2});
            EXPECT_TRUE(dialog.description()->text().startsWith("Mephisto Milano"));
            click(dialog.key("USE"));
        });
        ASSERT_TRUE(started);
        EXPECT_EQ(started->name, "Mephisto Milano");
        EXPECT_EQ(started->path, (places.batches.folder / "milano.bat").string());
        EXPECT_EQ(started_remembered, remember);
        const auto saved = find(settings(), "Mephisto Milano");
        EXPECT_EQ(saved.has_value(), remember);
        EXPECT_EQ(entries(settings()).size(), remember ? 1u : 0u);
        if (saved) {
            EXPECT_TRUE(saved->own_pace);
        }
    }
    EXPECT_NE(testing::read_text(places.batches.folder / "milano.bat").find("milano -video none"), std::string::npos);
}

TEST_F(ComputersViewTest, ComputersMissingFromTheListAreNamedAndNeverStarted) {
    store_cb_emu();
    write(cb_emu / "MessChess" / "Hiarcs" / "MessChess.lst", "milano; milano; Mephisto Milano\n");
    in_malverins_choice(true, [](MalverinsChoiceDialog& dialog) {
        EXPECT_NE(dialog.list()->item(0)->text().indexOf(NOT_IN_CB_EMU), -1);
        select_rows(dialog.list(), {2, 0});
        click(dialog.key("ADD TO SAVED ENGINES"));
        select_rows(dialog.list(), {0});
        click(dialog.key("USE"));
        EXPECT_FALSE(dialog.is_finished());
    });
    EXPECT_FALSE(started);
    EXPECT_TRUE(entries(settings()).empty()) << "ADD refused them all";
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0], "NOT IN YOUR CB-EMU: MEPHISTO III-S GLASGOW");
    EXPECT_EQ(statuses[1], "NOT IN YOUR CB-EMU: MEPHISTO III-S GLASGOW");
}

TEST_F(ComputersViewTest, AddMarksTheLinesSavedAndADeletedBatchFileIsMadeAgain) {
    store_cb_emu();
    in_malverins_choice(false, [](MalverinsChoiceDialog& dialog) {
        select_rows(dialog.list(), {1, 2});
        click(dialog.key("ADD TO SAVED ENGINES"));
        EXPECT_TRUE(dialog.list()->item(1)->text().endsWith(SAVED_MARK));
        EXPECT_TRUE(dialog.list()->item(2)->text().endsWith(SAVED_MARK));
        EXPECT_FALSE(dialog.list()->item(3)->text().endsWith(SAVED_MARK));
    });
    ASSERT_EQ(entries(settings()).size(), 2u);
    fs::remove(places.batches.folder / "milano.bat");
    in_malverins_choice(false, [](MalverinsChoiceDialog& dialog) {
        select_rows(dialog.list(), {2});
        click(dialog.key("USE"));
    });
    ASSERT_TRUE(started);
    EXPECT_TRUE(fs::exists(places.batches.folder / "milano.bat"));
    const auto saved = find(settings(), "Mephisto Milano");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->path, started->path);
    EXPECT_EQ(entries(settings()).size(), 2u);
}

TEST_F(ComputersViewTest, TheChooserFiltersInAnyCaseAndAllShowsEveryMachine) {
    store_cb_emu();
    auto shown = std::make_shared<bool>(false);
    when_shown<MachineChooserDialog>([shown](MachineChooserDialog& dialog) {
        *shown = true;
        EXPECT_EQ(dialog.windowTitle(), CHESS_COMPUTERS_TITLE);
        EXPECT_EQ(dialog.list()->count(), 6) << "the MessNew machine has no emulator here";
        EXPECT_EQ(dialog.list()->item(0)->text(), "Mephisto Academy   [academy]");
        for (const char* filter : {"mephisto", "MePhIsTo", "  MEPHISTO "}) {
            dialog.filter_field()->setText(filter);
            ASSERT_EQ(dialog.list()->count(), 4) << filter;
            for (int i = 0; i < 4; ++i) EXPECT_TRUE(dialog.list()->item(i)->text().startsWith("Mephisto"));
        }
        dialog.filter_field()->setText("MM5");
        ASSERT_EQ(dialog.list()->count(), 1) << "the key counts too";
        click(dialog.key("ALL"));
        EXPECT_EQ(dialog.filter_field()->text(), "");
        EXPECT_EQ(dialog.list()->count(), 6);
        click(dialog.key("NOVAG"));
        EXPECT_EQ(dialog.list()->count(), 2) << "a brand key sets the filter";
        click(dialog.key("MEPHISTO"));
        select_rows(dialog.list(), {1, 2});
        click(dialog.key("IMPORT SELECTED"));
    });
    view()->open_messchess_computers(false);
    EXPECT_TRUE(*shown);
    EXPECT_TRUE(questions.empty()) << "the list of the CB-Emu is found without asking";
    const std::vector<EngineSpec> saved = entries(settings());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, "Mephisto III-S Glasgow");
    EXPECT_EQ(saved[1].name, "Mephisto Milano");
    EXPECT_TRUE(saved[1].own_pace);
    EXPECT_EQ(statuses.back(), "ADDED 2 COMPUTERS TO SAVED ENGINES");
    EXPECT_EQ(settings()["messchess_list"], (cb_emu / "MessChess" / "Hiarcs" / "MessChess.lst").string());
}

TEST_F(ComputersViewTest, ChooserUseStartsTheMachineAndKeepsItOnlyWhenRemembered) {
    store_cb_emu();
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        when_shown<MachineChooserDialog>([](MachineChooserDialog& dialog) {
            dialog.filter_field()->setText("mm v");
            select_rows(dialog.list(), {0});
            click(dialog.key("USE"));
        });
        view()->open_messchess_computers(remember);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->name, "Mephisto MM V");
        EXPECT_EQ(started->path, (places.batches.folder / "mm5.bat").string());
        EXPECT_EQ(find(settings(), "Mephisto MM V").has_value(), remember);
    }
    EXPECT_EQ(statuses.back(), "ADDED 1 COMPUTER TO SAVED ENGINES");
}

TEST_F(ComputersViewTest, ImportingATakenNameAddsItUnderAFreeOne) {
    update_engine_config(
        settings_path, [](Json& s) { (void)add(s, "Mephisto Milano", "/elsewhere/milano.bat", Json::object(), true); });
    const auto names = view()->_import_messchess_from(cb_emu / "MessChess" / "Hiarcs" / "MessChess.lst",
                                                      std::vector<std::string>{"MILANO"});
    EXPECT_EQ(names, (std::vector<std::string>{"Mephisto Milano (2)"}));
    EXPECT_EQ(find(settings(), "Mephisto Milano")->path, "/elsewhere/milano.bat");
    EXPECT_EQ(find(settings(), "Mephisto Milano (2)")->path, (places.batches.folder / "milano.bat").string());
}

TEST_F(ComputersViewTest, AListWithoutItsEmulatorOrUnreadableIsRefused) {
    const fs::path stray = temp.path() / "stray" / "MessChess" / "Hiarcs" / "MessChess.lst";
    write(stray, MACHINE_LIST);
    const struct {
        fs::path list;
        std::string expected;
    } cases[] = {
        {stray, "IMPORT MESSCHESS: No emulator found beside that list.\nExpected " +
                    (temp.path() / "stray" / "MessChess" / "MessChess.exe").string() + "."},
        {temp.path() / "missing.lst", "IMPORT MESSCHESS: No such file or directory"},
    };
    for (const auto& row : cases) {
        auto seen = std::make_shared<std::vector<std::string>>();
        answer_boxes(seen, 1);
        EXPECT_TRUE(view()->_import_messchess_from(row.list, std::vector<std::string>{"milano"}).empty());
        EXPECT_EQ(*seen, std::vector<std::string>{row.expected});
    }
    EXPECT_TRUE(entries(settings()).empty());
    EXPECT_FALSE(settings().contains("messchess_list"));
}

}  // namespace computers_view_test
}  // namespace kx
