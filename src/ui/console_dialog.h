#pragma once
// The program's own message boxes, in place of the system's bright ones: a dark walnut panel in a narrow
// bronze frame, a small LED beside a gold title, the message in cream and keys like the console's.
// Modal over their parent, centred on it and kept on screen; Enter gives the default answer, Escape and
// the window's close button the cancel answer, a key its own.
//
// User-interface thread only. A box runs a nested event loop until it is answered: timers and other
// events go on meanwhile, input goes to the box.

#include <QDialog>
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QFrame;

namespace kx {

struct QuellonPalette;
class KeyCap;

// What a key answers: "ok" (the one-key set), true or false, or nothing (YES/NO/CANCEL's CANCEL).
using DialogAnswer = std::variant<std::monostate, bool, std::string>;

struct DialogKey {
    std::string_view caption;
    DialogAnswer answer;
};

struct KeySet {
    std::string_view name;
    std::vector<DialogKey> keys;  // in reading order
    DialogAnswer default_answer;  // Enter
    DialogAnswer cancel_answer;   // Escape and the close button
};

inline const std::array<KeySet, 5> KEYS{{
    {"ok", {{"OK", std::string("ok")}}, std::string("ok"), std::string("ok")},
    {"okcancel", {{"OK", true}, {"CANCEL", false}}, true, false},
    {"yesno", {{"YES", true}, {"NO", false}}, true, false},
    {"yesnocancel", {{"YES", true}, {"NO", false}, {"CANCEL", std::monostate{}}}, true, std::monostate{}},
    {"retrycancel", {{"RETRY", true}, {"CANCEL", false}}, true, false},
}};

inline constexpr std::string_view LED_INFO = "#43D65F";
inline constexpr std::string_view DIALOG_WINDOW_TITLE = "KELMORATHIX 3100";

struct DialogFont {
    std::string family;
    double points = 10.0;
    bool bold = false;
};

// Shared by every box; a box reads them when it is built.
struct DialogSettings {
    const QuellonPalette* palette = nullptr;         // the walnut defaults while none is set
    std::optional<std::filesystem::path> font_file;  // the key legends' font
    double scale = 1.0;
    DialogFont title_font{"Lucida Console", 12.0, true};
    DialogFont message_font{"Lucida Console", 10.0, false};
    std::function<void(QWidget&)> title_bar;  // applied to each box; failures are ignored
    std::string window_title{DIALOG_WINDOW_TITLE};
};

namespace console_dialog {

// Changes the settings that are given, keeps the others.
struct Changes {
    std::optional<const QuellonPalette*> palette;
    std::optional<std::filesystem::path> font_file;
    std::optional<double> scale;
    std::optional<DialogFont> title_font;
    std::optional<DialogFont> message_font;
    std::optional<std::function<void(QWidget&)>> title_bar;
    std::optional<std::string> window_title;
};
void configure(const Changes& changes);
[[nodiscard]] const DialogSettings& settings();

// What every console window shares: the spacing and least width of its keys, their legend face,
// and the flat frames its rim and panel are made of.
inline constexpr int KEY_GAP = 8;
inline constexpr int KEY_MIN_WIDTH = 92;
inline constexpr std::string_view LEGEND_FONT_FILE = "microgramma.ttf";
QFrame* flat_frame(QWidget* parent, const char* name, const std::string& colour);

}  // namespace console_dialog

// The key set of a name ("ok" for a name not in KEYS).
[[nodiscard]] const KeySet& key_set(std::string_view name);
// The LED colour of a kind: "info" green, "warning" and "question" the palette's AMBER, "error" its
// MOVE_LED, any other green.
[[nodiscard]] std::string led_colour_for(std::string_view kind, const QuellonPalette* palette);

// Where a window of `size` goes: centred on `parent_box` (the parent window's box on the screen, or the
// whole screen when the parent is not shown), then kept inside `screen` (the primary screen) when the
// parent's centre lies on it; a parent on another screen keeps the centred position.
[[nodiscard]] QPoint centred_geometry(QSize size, const QRect& parent_box, const QRect& screen);

// Shows a console window over `parent_window` (the screen when it is not shown): the configured title
// bar treatment (failures ignored), its natural size, centred and kept on screen, application-modal,
// raised and active. Returns where it was asked to go.
QPoint present_console_window(QWidget& window, QWidget* parent_window);

class ConsoleDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the box and shows it at once. `default_key` names a key by caption in any case; Enter then
    // gives that key's answer.
    ConsoleDialog(QWidget* parent, const std::string& title, const std::string& message, std::string_view kind = "info",
                  std::string_view key_set_name = "ok", const std::optional<std::string>& default_key = std::nullopt);

    // Runs modally until the box is answered (returns at once if it already is); the answer.
    DialogAnswer wait();
    // Takes the first answer only: closes the box and gives the focus back.
    void answer(const DialogAnswer& value);

    [[nodiscard]] bool answered() const { return answered_; }
    [[nodiscard]] const DialogAnswer& result() const { return result_; }
    [[nodiscard]] KeyCap* key(std::string_view caption) const;
    [[nodiscard]] QPoint asked_position() const { return asked_; }

Q_SIGNALS:
    void finished_answer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void _build(const std::string& title, const std::string& message, std::string_view kind, const KeySet& keys);

    DialogAnswer result_;
    DialogAnswer default_answer_;
    DialogAnswer cancel_answer_;
    std::map<std::string, KeyCap*, std::less<>> keys_;
    QPointer<QWidget> parent_window_;
    QPointer<QWidget> focus_before_;
    QPoint asked_;
    bool answered_ = false;
};

// The message-box functions. A detail is appended to the message after a blank line.
std::string show_info(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                      const std::string& detail = {});
std::string show_warning(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                         const std::string& detail = {});
std::string show_error(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                       const std::string& detail = {});
bool ask_ok_cancel(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                   const std::optional<std::string>& default_key = std::nullopt, const std::string& detail = {});
bool ask_yes_no(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                const std::optional<std::string>& default_key = std::nullopt, const std::string& detail = {});
// Nothing for CANCEL.
std::optional<bool> ask_yes_no_cancel(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                                      const std::optional<std::string>& default_key = std::nullopt,
                                      const std::string& detail = {});
bool ask_retry_cancel(const std::string& title, const std::string& message, QWidget* parent = nullptr,
                      const std::optional<std::string>& default_key = std::nullopt, const std::string& detail = {});

}  // namespace kx
