#pragma once
// The fascia on the console: the nameplate strip across the top with the SYSTEM STATUS window
// (STANDARD view), or the smaller nameplate at the top of the right panel (MAXIMIZED view). Redrawn
// when its width or the status changes. A widget of the user-interface thread.

#include <QImage>
#include <QWidget>
#include <string>

namespace kx {

class FasciaCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Kind { strip, panel };
    FasciaCanvas(QWidget* parent, Kind kind);

    // The status as the glass shows it: broken into two lines when it does not fit.
    void set_status(const std::string& status);
    [[nodiscard]] const std::string& shown_status() const { return shown_status_; }
    // The panel's nameplate is drawn at this width while the canvas is not laid out yet.
    void set_effective_panel_width(int width);
    // The window's minimum width for the strip (0 for the panel's nameplate).
    [[nodiscard]] int minimum_fascia_width() const;
    [[nodiscard]] const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _redraw();

    Kind kind_;
    std::string shown_status_;
    int effective_panel_width_ = 340;
    QImage picture_;
};

}  // namespace kx
