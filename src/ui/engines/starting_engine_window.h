#pragma once
// STARTING ENGINE: a small window over the console while an engine starts on a worker. Its dots keep
// moving (the console keeps drawing), it holds the input so no second choice can be made meanwhile,
// and the window's close button does nothing. The owner closes it when the start has an outcome.
//
// A widget of the user-interface thread.

#include <QDialog>
#include <QTimer>
#include <string>

class QLabel;

namespace kx {

inline constexpr int STARTING_NOTICE_TICK_MS = 400;
inline constexpr int STARTING_NOTICE_MAX_DOTS = 12;
inline constexpr const char* STARTING_ENGINE_TITLE = "STARTING ENGINE";
inline constexpr const char* BOOTING_TEXT = "The emulated computer is booting; this can take up to a minute.";
inline constexpr const char* STARTING_TEXT = "The engine is starting.";

class StartingEngineWindow : public QDialog {
    Q_OBJECT
public:
    // `label` is shown in capitals.
    StartingEngineWindow(QWidget* parent, const std::string& label, bool emulated);

    [[nodiscard]] int dots() const { return dots_; }
    [[nodiscard]] std::string message() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _advance();

    QLabel* message_ = nullptr;
    QLabel* dots_label_ = nullptr;
    QTimer ticker_;
    int dots_ = 1;
};

}  // namespace kx
