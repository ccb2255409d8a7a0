#include "ui/clock_window_canvas.h"

#include <gtest/gtest.h>

#include "render/clock_window.h"

namespace kx {
namespace {

TEST(ClockWindowCanvas, RedrawsOnlyWhenAShownCharacterChanges) {
    ClockWindowCanvas canvas;
    canvas.resize(340, clock_window::height_for(1.0));
    canvas.show();
    ClockFaceContent content{"04:05", "1:40:59", "5 MIN / GAME", 1.0, "AMBER"};
    EXPECT_TRUE(canvas.show_face(content));
    const int first = canvas.draws();

    // Four ticks a second; the shown seconds change only once.
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(canvas.show_face(content));
    content.white = "04:04";
    EXPECT_TRUE(canvas.show_face(content));
    EXPECT_FALSE(canvas.show_face(content));
    EXPECT_EQ(canvas.draws(), first + 1);

    const struct {
        void (*change)(ClockFaceContent&);
        bool redraws;
        const char* why;
    } cases[] = {
        {[](ClockFaceContent& c) { c.black = "1:40:58"; }, true, "the other side"},
        {[](ClockFaceContent& c) { c.info = "MOVE 12"; }, true, "the info line"},
        {[](ClockFaceContent& c) { c.scale = 1.0004; }, false, "the scale to three decimals"},
        {[](ClockFaceContent& c) { c.scale = 1.25; }, true, "the scale"},
        {[](ClockFaceContent& c) { c.palette = "RED"; }, true, "the phosphor"},
        {[](ClockFaceContent&) {}, false, "nothing"},
    };
    for (const auto& c : cases) {
        c.change(content);
        EXPECT_EQ(canvas.show_face(content), c.redraws) << c.why;
    }
    const int before_resize = canvas.draws();
    canvas.resize(360, canvas.height());
    EXPECT_EQ(canvas.draws(), before_resize + 1);
    EXPECT_EQ(canvas.picture().size(), QSize(360, canvas.height()));
}

TEST(ClockWindowCanvas, ANarrowCanvasDrawsNothing) {
    ClockWindowCanvas canvas;
    canvas.resize(59, 160);
    canvas.show();
    EXPECT_FALSE(canvas.show_face({}));
    EXPECT_TRUE(canvas.picture().isNull());
    canvas.resize(60, 160);  // the resize draws what was asked for
    EXPECT_EQ(canvas.draws(), 1);
    EXPECT_FALSE(canvas.picture().isNull());
}

TEST(ClockWindowCanvas, TheFaceCarriesTheTitleAndLabels) {
    ClockWindowCanvas canvas;
    canvas.resize(340, clock_window::height_for(1.0));
    canvas.show_face({"04:05", "--:--", "", 1.0, "GREEN"});
    const clock_window::Face bare = clock_window::render("04:05", "--:--", canvas.size(), 1.0, "GREEN", "#181411");
    // The labels are printed over the glass, left of the displays.
    int changed = 0;
    for (int y = bare.points.white.y() - 4; y <= bare.points.white.y() + 4; ++y)
        for (int x = bare.points.white.x(); x < bare.points.white.x() + 40; ++x)
            changed += canvas.picture().pixel(x, y) != bare.image.pixel(x, y);
    EXPECT_GT(changed, 20);
}

}  // namespace
}  // namespace kx
