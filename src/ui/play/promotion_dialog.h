#pragma once
// The promotion dialog: a small modal window over the main window that asks which piece a pawn becomes.
// Built like the console's message boxes (walnut panel in a bronze frame, console keys); its keys give
// the promotion letter, the window's close button and Escape give nothing.
//
// User-interface thread only. `wait` runs a nested event loop until the dialog is answered.

#include <QDialog>
#include <QPointer>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

class KeyCap;

struct PromotionChoice {
    std::string_view caption;
    char letter;
};

inline constexpr std::string_view PROMOTION_TITLE = "PROMOTION";
inline constexpr std::string_view PROMOTION_HEADING = "SELECT PROMOTION PIECE";
inline constexpr std::array<PromotionChoice, 4> PROMOTION_CHOICES{
    {{"QUEEN", 'q'}, {"ROOK", 'r'}, {"BISHOP", 'b'}, {"KNIGHT", 'n'}}};

class PromotionDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog over `parent`'s window and shows it at once.
    explicit PromotionDialog(QWidget* parent);

    // Runs modally until answered (returns at once if it already is): the letter, or nothing when closed.
    std::optional<char> wait();
    // Takes the first answer only and closes the dialog.
    void answer(std::optional<char> letter);

    [[nodiscard]] bool answered() const { return answered_; }
    [[nodiscard]] std::optional<char> choice() const { return choice_; }
    [[nodiscard]] KeyCap* key(std::string_view caption) const;

Q_SIGNALS:
    void finished_answer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void _build();

    std::map<std::string, KeyCap*, std::less<>> keys_;
    QPointer<QWidget> parent_window_;
    std::optional<char> choice_;
    bool answered_ = false;
};

// Opens the dialog and waits: 'q', 'r', 'b' or 'n', or nothing when the window was closed.
[[nodiscard]] std::optional<char> ask_promotion(QWidget* parent);

}  // namespace kx
