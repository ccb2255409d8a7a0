#pragma once
// `StyledOptionMenu`: the console's drop-down selector, in place of the toolkit's bright one. A sunken
// key in the bezel colour shows the current value; pressing it drops a menu of the choices on the panel
// colour. The value may be one the menu does not list (a custom game clock's label, say).
//
// An entry can carry an action of its own (the time-control menu's "CUSTOM..." opens a dialog): the
// action's answer becomes the value, nothing keeps the value as it was.
//
// A widget of the user-interface thread. Colours are read from the palette when it is built.

#include <QToolButton>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace kx {

struct QuellonPalette;

class StyledOptionMenu : public QToolButton {
    Q_OBJECT
public:
    StyledOptionMenu(QWidget* parent, std::vector<std::string> choices, std::string value,
                     const QuellonPalette* palette = nullptr);

    [[nodiscard]] const std::string& value() const { return value_; }
    // Shows `value`; `changed` follows when it differs from the one shown.
    void set_value(std::string value);
    [[nodiscard]] const std::vector<std::string>& choices() const { return choices_; }

    using EntryAction = std::function<std::optional<std::string>()>;
    void set_entry_action(std::string_view entry, EntryAction action);

    // Lays the entries out in `columns` columns, a new one after each share of them (the entries
    // divided by the columns, rounded up), read top to bottom and then left to right.
    void set_columns(std::size_t columns);

    // What choosing an entry does: its action, or the entry itself becomes the value.
    void choose(const std::string& entry);
    [[nodiscard]] QMenu* drop_menu() const { return menu_; }
    [[nodiscard]] QAction* entry(std::string_view text) const;

Q_SIGNALS:
    void changed(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::string> choices_;
    std::string value_;
    std::map<std::string, EntryAction, std::less<>> actions_;
    QMenu* menu_;
    std::string indicator_colour_;
    QString entry_style_;
};

}  // namespace kx
