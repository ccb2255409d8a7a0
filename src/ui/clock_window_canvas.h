#pragma once
// The console's clock canvas: shows the clock face (both times behind smoked glass) with its title,
// the two side labels and the info line. The clock ticks four times a second, but the face is drawn
// again only when something it shows changes: a character, the info line, the size, the scale, the
// phosphor or the panel.
//
// A widget of the user-interface thread.

#include <QImage>
#include <QWidget>
#include <optional>
#include <string>
#include <tuple>

namespace kx {

inline constexpr std::string_view CLOCK_TITLE = "CHESS CLOCK";
inline constexpr std::string_view CLOCK_LABEL_FONT = "MicrogrammaDMedExt";
inline constexpr std::string_view CLOCK_INFO_FONT = "Lucida Console";
inline constexpr int MIN_CLOCK_CANVAS_WIDTH = 60;

struct ClockFaceContent {
    std::string white = "--:--";
    std::string black = "--:--";
    std::string info;  // may hold several lines
    double scale = 1.0;
    std::string palette = "AMBER";  // a phosphor of the clock display
};

class ClockWindowCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ClockWindowCanvas(QWidget* parent = nullptr);

    // Shows `content`; draws only when the canvas is at least 60 pixels wide and what it would show
    // differs from what it shows. True when it drew.
    bool show_face(const ClockFaceContent& content);
    [[nodiscard]] const ClockFaceContent& content() const { return content_; }
    // The picture on the canvas now (null before the first draw), and how many times it was drawn.
    [[nodiscard]] const QImage& picture() const { return picture_; }
    [[nodiscard]] int draws() const { return draws_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    using ShownKey = std::tuple<std::string, std::string, std::string, int, int, int, std::string, std::string>;

    ClockFaceContent content_;
    std::optional<ShownKey> shown_;
    QImage picture_;
    int draws_ = 0;
};

}  // namespace kx
