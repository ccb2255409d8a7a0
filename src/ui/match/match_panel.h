#pragma once
// The match panel's contents, left of the board: the heading, the status text, each engine's name
// over its output box (the last MATCH_OUTPUT_LINES lines), and PAUSE MATCH / CONTINUE MATCH,
// STOP MATCH and CLOSE. It shows what it is told and reports its keys; the match lives elsewhere.
// Built inside the console's match panel frame, it goes with the frame when the console is rebuilt.
//
// User-interface thread only.

#include <QWidget>
#include <string>

#include "core/chess/types.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kx {

inline constexpr int MATCH_OUTPUT_LINES = 200;
inline constexpr const char* PAUSE_MATCH_KEY = "PAUSE MATCH";
inline constexpr const char* CONTINUE_MATCH_KEY = "CONTINUE MATCH";
inline constexpr const char* STOP_MATCH_KEY = "STOP MATCH";
inline constexpr const char* CLOSE_MATCH_KEY = "CLOSE";

class MatchPanel : public QWidget {
    Q_OBJECT
public:
    // Fills `frame`, which it belongs to from then on.
    explicit MatchPanel(QWidget* frame);

    void set_status(const std::string& text);
    void set_name(chess::Color side, const std::string& text);
    void add_output(chess::Color side, const std::string& line);
    void clear_output();
    struct Keys {
        bool paused = false;
        bool pause_enabled = false;
        bool stop_enabled = false;
        bool close_shown = true;
    };
    void set_keys(const Keys& keys);

    [[nodiscard]] std::string status() const;
    [[nodiscard]] std::string name(chess::Color side) const;
    [[nodiscard]] QPlainTextEdit* output(chess::Color side) const { return outputs_[side]; }
    [[nodiscard]] QPushButton* pause_key() const { return pause_; }
    [[nodiscard]] QPushButton* stop_key() const { return stop_; }
    [[nodiscard]] QPushButton* close_key() const { return close_; }

Q_SIGNALS:
    void pause_pressed();
    void stop_pressed();
    void close_pressed();

private:
    QLabel* status_;
    QLabel* names_[2];
    QPlainTextEdit* outputs_[2];
    QPushButton* pause_;
    QPushButton* stop_;
    QPushButton* close_;
};

}  // namespace kx
