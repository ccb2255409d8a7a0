/*
 * Checks that the promotion dialog turns each piece key into its letter and that leaving it any
 * other way gives no choice. The blocking call ask_promotion() is driven from within: a helper
 * queues an action, the dialog's own event loop runs it, and the call then returns the answer to
 * the test. A second test builds the dialog directly, without blocking, to look at its heading,
 * keys and parent.
 */
#include "ui/play/promotion_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/key_cap.h"

namespace kx {
namespace {

// Runs `act` on the promotion dialog that opens next, from inside its nested wait.
void _when_open(std::function<void(PromotionDialog&)> act) {
    // A zero timer fires only when an event loop runs, so this must be called before the dialog
    // opens.
    QTimer::singleShot(0, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<PromotionDialog*>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        // Without this a missing dialog would pass unnoticed here.
        ADD_FAILURE() << "no dialog is open";
    });
}

TEST(PromotionDialog, KeysGiveTheirLetterAndClosingGivesNothing) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    const struct {
        std::function<void(PromotionDialog&)> act;
        std::optional<char> expected;
        const char* why;
    } cases[] = {
        {[](PromotionDialog& d) { QTest::mouseClick(d.key("QUEEN"), Qt::LeftButton); }, 'q', "QUEEN"},
        {[](PromotionDialog& d) { QTest::mouseClick(d.key("ROOK"), Qt::LeftButton); }, 'r', "ROOK"},
        {[](PromotionDialog& d) { QTest::mouseClick(d.key("BISHOP"), Qt::LeftButton); }, 'b', "BISHOP"},
        {[](PromotionDialog& d) { QTest::mouseClick(d.key("KNIGHT"), Qt::LeftButton); }, 'n', "KNIGHT"},
        {[](PromotionDialog& d) { d.close(); }, std::nullopt, "the close button"},
        {[](PromotionDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt, "Escape"},
        {[](PromotionDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, std::nullopt, "Enter chooses nothing"},
    };
    for (const auto& c : cases) {
        // Starts false, so the case also fails if the queued action never reaches its end.
        bool second_answer_ignored = false;
        _when_open([&](PromotionDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "PROMOTION");
            EXPECT_TRUE(dialog.isModal());
            c.act(dialog);
            // Return leaves the dialog unanswered, and without a close ask_promotion() would wait
            // forever.
            if (!dialog.answered()) {
                // Enter answers nothing by itself: close as the user would.
                dialog.close();
            }
            const std::optional<char> first = dialog.choice();
            // The first answer stands: after QUEEN the choice must still be 'q', and after closing
            // it must still be empty.
            dialog.answer('n');
            second_answer_ignored = dialog.choice() == first;
        });
        EXPECT_EQ(ask_promotion(&window), c.expected) << c.why;
        EXPECT_TRUE(second_answer_ignored) << c.why;
    }
}

TEST(PromotionDialog, ShowsTheHeadingAndFourKeysOverItsWindow) {
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    // The keys are expected to be visible without a call to show(), so the constructor has to show
    // the dialog itself.
    PromotionDialog dialog(&window);
    const QLabel* heading = dialog.findChild<QLabel*>("heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "SELECT PROMOTION PIECE");
    for (const PromotionChoice& choice : PROMOTION_CHOICES) {
        ASSERT_NE(dialog.key(choice.caption), nullptr) << choice.caption;
        EXPECT_TRUE(dialog.key(choice.caption)->isVisible());
    }
    EXPECT_EQ(dialog.parentWidget(), &window);
    // An empty answer also has to hide the dialog, not just record that nothing was chosen.
    dialog.answer(std::nullopt);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace kx
