#pragma once
// `ConsoleForm`: the frame of the console's own input dialogs (NEW GAME, the custom game clock ...). A
// walnut panel in a narrow bronze frame with an amber heading, a grid of rows (a title in column 0,
// its controls to the right), room for notes under the grid, and a row of console keys at the bottom
// right. Modal over its parent's window, centred on it and kept on screen, not resizable unless a form
// allows its height to change. Enter runs the default key, Escape and the window's close button cancel.
//
// A subclass builds its rows, adds its keys, calls `present` and decides with `finish` when it is
// done. User-interface thread only; `wait` runs a nested event loop until the form is finished.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ui/key_cap.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace kx {

struct QuellonPalette;

class ConsoleForm : public QDialog {
    Q_OBJECT
public:
    // Runs modally until the form is finished (returns at once if it is): true when it was accepted.
    bool wait();
    // Takes the first call only: hides the form and gives the focus back to the parent's window.
    void finish(bool accepted);

    [[nodiscard]] bool is_finished() const { return finished_; }
    [[nodiscard]] bool accepted() const { return accepted_; }
    [[nodiscard]] KeyCap* key(std::string_view caption) const;

    // Sizes scaled as the console's dialogs are.
    [[nodiscard]] static int px(double value);

Q_SIGNALS:
    void form_finished();

protected:
    ConsoleForm(QWidget* parent, std::string_view window_title, std::string_view heading);

    [[nodiscard]] QWidget* panel() const { return panel_; }
    [[nodiscard]] QGridLayout* rows() const { return rows_; }
    [[nodiscard]] QVBoxLayout* notes() const { return notes_; }
    [[nodiscard]] const QuellonPalette& colours() const;

    // A key for the form to place itself; `key(caption)` finds it like the others. `height` is scaled;
    // `cap_colour` defaults to the console's key colour.
    KeyCap* make_key(std::string_view caption, std::function<void()> command, int minimum_width,
                     int height = KEY_CAP_HEIGHT, const std::string& cap_colour = {});
    // A key in the row at the bottom, after those added before it. The default key runs on Enter.
    KeyCap* add_key(std::string_view caption, std::function<void()> command, bool is_default = false,
                    const std::string& cap_colour = {});
    // A key at the left end of that row, after the left keys added before it.
    KeyCap* add_left_key(std::string_view caption, std::function<void()> command, bool is_default = false);

    // A muted note in the row of keys, after the left keys added before it.
    QLabel* add_left_note(std::string_view text);
    // The row title in column 0 of `row`.
    QLabel* add_row_title(int row, std::string_view text);
    // A line of text in the panel: `colour` and "Lucida Console" at `points`.
    QLabel* text_label(std::string_view text, const std::string& colour, double points, bool bold = false);
    // A choice of a group: ivory on the panel with a bezel indicator.
    QRadioButton* choice_button(std::string_view text);

    // Places the built form over its parent and shows it.
    void present();
    // Shows the built form at `place` as a tool window that is not modal and stays above its parent's
    // window.
    void present_tool_window(QPoint place);
    // Lets the user change the form's height (not its width) once it is presented.
    void allow_height_change();
    // When the built form is taller than `height`, its rows scroll (with the console's scrollbar and
    // the wheel) so that the form is `height` tall; the heading and the keys stay in view.
    void scroll_rows_within(int height);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* panel_ = nullptr;
    QGridLayout* rows_ = nullptr;
    QVBoxLayout* notes_ = nullptr;
    QHBoxLayout* keys_row_ = nullptr;
    std::map<std::string, KeyCap*, std::less<>> keys_;
    std::function<void()> default_command_;
    int left_keys_ = 0;
    QPointer<QWidget> parent_window_;
    bool finished_ = false;
    bool accepted_ = false;
};

// Builds a form from `args`, runs it until it is finished and deletes it: what `read` takes from the
// form (an optional) when it was accepted, else nothing.
template <class Form, class Read, class... Args>
[[nodiscard]] auto run_form(Read read, Args&&... args) {
    using Answer = std::remove_cvref_t<decltype(read(std::declval<const Form&>()))>;
    QPointer<Form> form = new Form(std::forward<Args>(args)...);
    const bool accepted = form->wait();
    Answer answer = accepted && form ? read(*form) : Answer{};
    delete form.data();
    return answer;
}

}  // namespace kx
