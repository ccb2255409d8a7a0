// SELECT ENGINE, SAVED ENGINES and the text prompt, driven through their keys, with a real settings file.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <fstream>

#include "core/engine/saved_engine_lines.h"
#include "core/engine/standard_engine.h"
#include "support/open_dialog.h"
#include "support/temp_folder.h"
#include "ui/console_dialog.h"
#include "ui/engines/saved_engines_dialog.h"
#include "ui/engines/select_engine_dialog.h"
#include "ui/key_cap.h"
#include "ui/text_prompt_dialog.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using testing::when_open;

// Stops before the click when the caption lookup gave no key. ASSERT_TRUE leaves just this helper,
// so the failure is recorded and the calling test runs on.
void click(KeyCap* key) {
    ASSERT_TRUE(key);
    QTest::mouseClick(key, Qt::LeftButton);
}

// Answers the next text prompt with `text`, or cancels it.
void answer_prompt(std::optional<std::string> text) {
    // Must be set up before the call that opens the prompt, because that call returns only once
    // the prompt is answered. `text` is captured by value since the handler runs after this
    // function has returned.
    when_open<TextPromptDialog>([text](TextPromptDialog& prompt) {
        if (!text) {
            QTest::keyClick(&prompt, Qt::Key_Escape);
            return;
        }
        // Replaces the proposed text, so the prompt holds exactly `text`, outer spaces included.
        prompt.field()->setText(QString::fromStdString(*text));
        QTest::keyClick(prompt.field(), Qt::Key_Return);
    });
}

// Reads the next message box, which may follow a prompt, and answers it with `key`.
void answer_box(std::string& message, const char* key = "OK") {
    // `message` is captured by reference and filled when the box appears, so the caller's string
    // has to outlive the box.
    testing::when_shown<ConsoleDialog>([&message, key](ConsoleDialog& box) {
        // Title and text are joined as "TITLE: text", which lets one comparison check both. They
        // are read before the click that answers the box.
        message = box.findChild<QLabel*>("title")->text().toStdString() + ": " +
                  box.findChild<QLabel*>("message")->text().toStdString();
        click(box.key(key));
    });
}

TEST(TextPrompt, GivesTheTextAsTypedOrNothing) {
    answer_prompt("  Big hash ");
    // The spaces around the name come back untrimmed; a caller that wants a clean name has to trim
    // it.
    EXPECT_EQ(ask_text(nullptr, "NAME", "A name:", "x"), "  Big hash ");
    answer_prompt(std::nullopt);
    // A cancelled prompt gives nullopt and not the default "x".
    EXPECT_EQ(ask_text(nullptr, "NAME", "A name:", "x"), std::nullopt);
    TextPromptDialog prompt(nullptr, "NAME", "Line one\nline two", "default");
    EXPECT_EQ(prompt.windowTitle(), "NAME");
    // The default starts out selected, so typing replaces it.
    EXPECT_EQ(prompt.field()->selectedText(), "default");
    prompt.finish(false);
}

TEST(SelectEngine, KeysAnswerWhatWasChosen) {
    // The 2 is the number of saved engines and comes back in the caption SAVED ENGINES (2). The
    // pairs are the listed engines, caption first and path second.
    SelectEngineSetup setup{"TREVA96 (BUNDLED DEFAULT)", {{"QUELLON", "/e/q"}, {"TREVA96", "/e/t"}}, 2};
    {
        SelectEngineDialog dialog(nullptr, setup);
        EXPECT_EQ(dialog.findChild<QLabel*>("standard_caption")->text(),
                  "CURRENT STANDARD ENGINE: TREVA96 (BUNDLED DEFAULT)");
        EXPECT_TRUE(dialog.key("SAVED ENGINES (2)"));
        EXPECT_EQ(dialog.key(CURATED_COMPUTERS_KEY)->state(), KeyState::disabled) << "dark until the computers' dialogs";
        // Ticked before the engine's key is clicked, because that click settles the choice,
        // `remember` included.
        dialog.remember_box()->setChecked(true);
        click(dialog.key("TREVA96"));
        ASSERT_TRUE(dialog.choice());
        EXPECT_EQ(dialog.choice()->kind, SelectEngineChoice::Kind::engine_file);
        EXPECT_EQ(dialog.choice()->path, "/e/t");
        EXPECT_TRUE(dialog.choice()->remember);
    }
    // These keys differ from an engine's own key in that the answer is a kind of follow-up work,
    // so `kind` is what gets checked.
    const std::pair<const char*, SelectEngineChoice::Kind> keys[] = {
        {BROWSE_KEY, SelectEngineChoice::Kind::browse},
        {"SAVED ENGINES (2)", SelectEngineChoice::Kind::saved_engines},
        {RESET_STANDARD_KEY, SelectEngineChoice::Kind::reset_standard},
    };
    for (const auto& [caption, kind] : keys) {
        // A new dialog for each key, so that an earlier choice cannot satisfy a later check.
        SelectEngineDialog dialog(nullptr, setup);
        click(dialog.key(caption));
        ASSERT_TRUE(dialog.choice()) << caption;
        EXPECT_EQ(dialog.choice()->kind, kind) << caption;
    }
    SelectEngineDialog cancelled(nullptr, setup);
    click(cancelled.key("CANCEL"));
    EXPECT_FALSE(cancelled.choice());
    // With no saved engines the count is left out: 2 gives "SAVED ENGINES (2)", 0 gives the bare
    // caption.
    EXPECT_EQ(saved_engines_caption(0), "SAVED ENGINES");
}

// Works on a settings file with two entries: row 0 is Big hash, the standard engine, whose file
// exists; row 1 is Gone, whose file does not. The tests fill `hooks` before they build the dialog.
class SavedEngines : public ::testing::Test {
protected:
    void SetUp() override {
        // The file only has to exist. The temporary stream closes at the end of the statement, so
        // the file is complete before a dialog looks for it.
        std::ofstream(engine_file) << "x";
        Json settings = Json::object();
        (void)add(settings, "Big hash", engine_file.string(), Json{{"Hash", 256}});
        (void)add(settings, "Gone", (folder.path() / "gone").string());
        // The standard engine is remembered by name, so this has to match an entry's name.
        settings["standard_engine_name"] = "Big hash";
        write_engine_config(settings_path, settings);
    }
    std::vector<std::string> lines(const SavedEnginesDialog& dialog) const {
        std::vector<std::string> result;
        for (int row = 0; row < dialog.list()->count(); ++row) result.push_back(dialog.list()->item(row)->text().toStdString());
        return result;
    }
    // Reads the file afresh on each call, so the tests see what was saved and not what the dialog
    // holds in memory.
    [[nodiscard]] Json settings() const { return read_engine_config(settings_path); }

    // Declared before the two paths, whose initialisers use it.
    testing::TempFolder folder;
    fs::path settings_path = folder.path() / SETTINGS_FILE_NAME;
    fs::path engine_file = folder.path() / "stockfish";
    SavedEnginesHooks hooks;
};

TEST_F(SavedEngines, ListsEveryEntryWithTheStandardOneMarkedAndMissingFilesKept) {
    // Lower case on purpose: the entry is called Gone, and row 1 is still expected to be selected.
    hooks.in_use = "gone";
    SavedEnginesDialog dialog(nullptr, settings_path, hooks);
    EXPECT_EQ(lines(dialog), (std::vector<std::string>{"Big hash  *   (stockfish: Hash=256)",
                                                        std::string("Gone   (gone: engine defaults)") + MISSING_FILE_MARK}));
    EXPECT_EQ(dialog.list()->currentRow(), 1) << "the engine in use is selected";
    EXPECT_EQ(dialog.findChild<QLabel*>("standard_note")->text(), "* standard engine: Big hash");
    dialog.finish(false);
}

TEST_F(SavedEngines, RenameFollowsTheStandardEngineAndTheEngineInUse) {
    std::string renamed_from;
    // Called with the name before the change, which lets the owner of the engine in use recognise
    // its entry.
    hooks.renamed = [&](const std::string& old_name, const EngineSpec&) { renamed_from = old_name; };
    SavedEnginesDialog dialog(nullptr, settings_path, hooks);
    answer_prompt("Huge hash");
    // With no engine in use the selection starts at row 0, so this renames Big hash.
    dialog.rename_selected();
    EXPECT_EQ(renamed_from, "Big hash");
    EXPECT_EQ(settings()["standard_engine_name"], "Huge hash");
    EXPECT_EQ(dialog.list()->currentItem()->text().toStdString(), "Huge hash  *   (stockfish: Hash=256)");

    std::string refusal;
    // "gone" clashes with the entry Gone, as names are compared without regard to case. Prompt and
    // box are both prepared first, since rename_selected() opens one after the other.
    answer_prompt("gone");
    answer_box(refusal);
    dialog.rename_selected();
    EXPECT_EQ(refusal, "SAVED ENGINES: There is already an engine called gone.");
    dialog.finish(false);
}

TEST_F(SavedEngines, NewChecksTheFileAndProposesAFreeName) {
    hooks.choose_file = [this] { return std::optional(engine_file); };
    std::string check_answer = "Engine did not return uciok.";
    // An empty answer means the file passed; other text is the reason shown in the box. Capturing
    // by reference lets the test change the answer while the dialog stays open.
    hooks.check_engine = [&](const fs::path&) { return check_answer; };
    SavedEnginesDialog dialog(nullptr, settings_path, hooks);
    std::string message;
    answer_box(message);
    dialog.add_new();
    EXPECT_EQ(message, "INVALID UCI ENGINE: The selected file did not pass the UCI handshake.\n\nEngine did not return uciok.");

    check_answer.clear();
    std::string proposed;
    // Reads the proposal before accepting it unchanged, which answer_prompt() cannot do because it
    // overwrites the field.
    when_open<TextPromptDialog>([&](TextPromptDialog& prompt) {
        proposed = prompt.field()->text().toStdString();
        QTest::keyClick(prompt.field(), Qt::Key_Return);
    });
    dialog.add_new();
    EXPECT_EQ(proposed, "stockfish");
    // The two entries from SetUp and the new one; the refused first attempt added nothing.
    ASSERT_EQ(entries(settings()).size(), 3u);
    EXPECT_EQ(dialog.list()->currentItem()->text().toStdString(), "stockfish   (stockfish: engine defaults)");
    dialog.finish(false);
}

TEST_F(SavedEngines, RemoveAsksAndForgetsTheStandardEngine) {
    SavedEnginesDialog dialog(nullptr, settings_path, hooks);
    std::string question;
    // NO comes first to show that the question alone changes nothing: the file still holds 2
    // entries, and after YES 1.
    answer_box(question, "NO");
    dialog.remove_selected();
    EXPECT_EQ(question, "SAVED ENGINES: Remove Big hash?\nThe engine file stays where it is.");
    EXPECT_EQ(entries(settings()).size(), 2u);
    answer_box(question, "YES");
    dialog.remove_selected();
    EXPECT_EQ(entries(settings()).size(), 1u);
    // Big hash was the standard engine, so its name must go with the entry, or the setting would
    // point to an engine that is no longer listed.
    EXPECT_FALSE(settings().contains("standard_engine_name"));
    dialog.finish(false);
}

TEST_F(SavedEngines, UseAnswersTheSelectedEngineAndSetAsStandardRemembersIt) {
    SavedEnginesDialog dialog(nullptr, settings_path, hooks);
    dialog.list()->setCurrentRow(1);
    dialog.set_selected_as_standard();
    // An engine whose file is missing can still be made the standard one.
    EXPECT_EQ(settings()["standard_engine_name"], "Gone");
    // The selection has to survive the change of standard engine, since USE answers the selected
    // row.
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    click(dialog.key("USE"));
    ASSERT_TRUE(dialog.chosen());
    EXPECT_EQ(*dialog.chosen()->name, "Gone");
}

}  // namespace
}  // namespace kx
