/*
 * Drives the engine output box through its three views, DISPLAY, TABLE and RAW LOG, and checks
 * what each shows for the same kind of data. Data reaches the box either directly through
 * render(data) or through a source function that the box calls whenever it gathers a fresh page.
 * DISPLAY is a drawn LCD read back as lines or as an image, while the other two fill a text view
 * with a scrollbar. The box must be shown and laid out first, because page width, indents and
 * scroll positions depend on its real size; ShownBox takes care of that.
 */
#include "ui/engine_display/engine_output_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextEdit>
#include <filesystem>

#include "core/chess/fen.h"
#include "core/engine/engine_adapter.h"
#include "render/console_fonts.h"
#include "render/lcd_display.h"
#include "render/palette.h"
#include "ui/console_scrollbar.h"

namespace kx {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A box in a window of its own, laid out at a width and a height in lines.
struct ShownBox {
    // Parent of the box, which it deletes along with itself, so the raw pointer below needs no
    // delete.
    QWidget window;
    EngineOutputBox* box = nullptr;

    explicit ShownBox(int width = 320, int lines = 6) {
        // The static makes the registration run once per process, however many boxes are built.
        static const int fonts = register_console_fonts();  // the table's indent is measured in the real font
        (void)fonts;
        box = new EngineOutputBox(&window);
        // The height in lines must be set before the window is resized, because the window takes
        // its height from the box.
        box->set_height_lines(lines);
        box->setFixedWidth(width);
        window.resize(width, box->height());
        window.show();
        // Delivers the pending show and layout events, so that a test starts with the final size.
        QApplication::processEvents();
    }
};

// Sample data for a search in progress with one row. The LCD shows the score of 35 centipawns as
// +0.35 and the two depths as 14/20; only the main line differs between callers.
EngineDisplayData thinking(std::string pv) {
    EngineDisplayData data;
    data.engine_name = "Treva96";
    data.role = "PLAYING WHITE";
    data.status = "White thinking";
    data.opening = "Starting Position";
    data.search_fen = START;
    SearchInfo row;
    row.depth = 14;
    row.seldepth = 20;
    row.score = Score::centipawns(35);
    row.time = 2800;
    row.nodes = 911'000;
    row.pv = std::move(pv);
    data.rows = {row};
    // The same row serves as the current status and as the only search row, so the two cannot
    // disagree.
    data.status_info = row;
    return data;
}

// A main line far longer than any LCD page.
const char* LONG_LINE = "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8 h2h3 c6a5";

TEST(EngineOutputBox, ViewsCycleAndTheScrollbarShowsOnlyOutsideDisplay) {
    ShownBox shown;
    EngineOutputBox& box = *shown.box;
    box.render(thinking("e2e4 e7e5"));
    EXPECT_EQ(box.view(), "DISPLAY");
    EXPECT_FALSE(box.scrollbar()->isVisible());
    EXPECT_FALSE(box.text_view()->isVisible());
    EXPECT_FALSE(box.lcd_image().isNull());

    const struct {
        const char* view;
        bool scrollbar;
    } cycle[] = {{"TABLE", true}, {"RAW LOG", true}, {"DISPLAY", false}};
    for (const auto& step : cycle) {
        box.set_view(step.view);
        EXPECT_EQ(box.view(), step.view);
        EXPECT_EQ(box.scrollbar()->isVisible(), step.scrollbar) << step.view;
        EXPECT_EQ(box.text_view()->isVisible(), step.scrollbar) << step.view;
    }
    // An unknown name is not taken over: the box stays on DISPLAY, where the cycle ended.
    box.set_view("NOT A VIEW");
    EXPECT_EQ(box.view(), "DISPLAY");
    EXPECT_FALSE(box.text_view()->hasFocus());
    EXPECT_EQ(box.text_view()->focusPolicy(), Qt::NoFocus);
}

TEST(EngineOutputBox, TheLcdPagesWhileRotatingOrPinned) {
    ShownBox shown(320, 4);
    EngineOutputBox& box = *shown.box;
    int calls = 0;
    // With a source set, render() without arguments and each page that is drawn ask it for new
    // data, which the counter records.
    box.set_source([&] {
        ++calls;
        return thinking(LONG_LINE);
    });
    box.render();
    // The lines expected below need the full number of columns; a narrower module would fail for
    // the wrong reason.
    ASSERT_GE(box.lcd_module().width(), lcd_display::COLUMNS);
    const auto first = box.lcd_lines();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "TREVA96 · PLAYS WHITE");
    std::vector<std::vector<std::string>> seen{first};
    // Six ticks after the first render make seven pages, and so seven calls of the source.
    for (int tick = 0; tick < 6; ++tick) {
        box.next_page();
        seen.push_back(box.lcd_lines());
    }
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(calls, 7);  // every page gathered afresh
    // Searches all the pages collected, since a text may stand on any one of them.
    const auto shows = [&](const std::string& text) {
        return std::any_of(seen.begin(), seen.end(), [&](const auto& lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(text) != std::string::npos; });
        });
    };
    EXPECT_TRUE(shows("1.e4 e5"));
    EXPECT_TRUE(shows("+0.35"));

    box.set_rotating(false);  // a still screen: the tick only counts
    // Read after set_rotating, so that a redraw caused by the switch itself is not counted against
    // the tick.
    const int renders = box.renders();
    box.next_page();
    EXPECT_EQ(box.renders(), renders);
    // The pinned page opens with the score and depth line, where the rotation began with the
    // engine's name.
    EXPECT_EQ(box.lcd_lines().front().rfind("+0.35 14/20", 0), 0u);

    // The result tells whether the text has changed: empty at the start is no change, the first
    // E2E4 is one, and the same text again is not.
    EXPECT_FALSE(box.note_machine_display("", {}));
    EXPECT_TRUE(box.note_machine_display("E2E4", {}));
    EXPECT_FALSE(box.note_machine_display("E2E4", {}));
    box.next_page();  // a machine display pages even with ROTATE off
    EXPECT_EQ(box.renders(), renders + 1);

    box.set_view("TABLE");
    // Paging belongs to the LCD, so a tick in TABLE must not redraw. The count is taken after the
    // view change, which may itself draw.
    const int table_renders = box.renders();
    box.next_page();
    EXPECT_EQ(box.renders(), table_renders);
}

TEST(EngineOutputBox, RedrawRequestsAreMergedIntoOne) {
    ShownBox shown;
    EngineOutputBox& box = *shown.box;
    int calls = 0;
    box.set_source([&] {
        ++calls;
        return thinking("e2e4");
    });
    // Showing the box and setting the source may have left a redraw pending; it is run and then
    // forgotten, so that the counts below start from 0.
    QApplication::processEvents();
    calls = 0;
    // Five requests draw nothing until the event loop runs, and then they cost a single call of
    // the source.
    for (int i = 0; i < 5; ++i) box.schedule_render();
    EXPECT_EQ(calls, 0);
    QApplication::processEvents();
    EXPECT_EQ(calls, 1);
    box.setFixedWidth(box.width() - 20);  // a new size redraws once it is idle
    QApplication::processEvents();
    EXPECT_EQ(calls, 2);
}

TEST(EngineOutputBox, BacklightAndTooSmallBox) {
    ShownBox shown;
    EngineOutputBox& box = *shown.box;
    box.render(thinking("e2e4"));
    // Kept as a value, so this picture stays as it is when the box draws the next one.
    const QImage unlit = box.lcd_image();
    const QPoint centre(unlit.width() / 2, unlit.height() / 2);
    box.set_backlight(true);
    const QImage amber = box.lcd_image();
    box.set_theme("BLUE");
    const QImage blue = box.lcd_image();
    EXPECT_NE(unlit.pixel(centre), amber.pixel(centre));
    EXPECT_NE(amber.pixel(centre), blue.pixel(centre));
    // The blue pane is mostly blue, the unlit one grey-green.
    EXPECT_GT(qBlue(blue.pixel(8, blue.height() / 2 + 3)), qRed(blue.pixel(8, blue.height() / 2 + 3)));

    ShownBox tiny(MIN_LCD_BOX.width() + 1, 4);  // one pixel too narrow once the margins are off
    tiny.box->render(thinking("e2e4"));
    // A box without room for the smallest LCD ends up with a null image instead of a cut-off one.
    EXPECT_TRUE(tiny.box->lcd_image().isNull());
}

TEST(EngineOutputBox, HeightFollowsTheTextSize) {
    ShownBox shown;
    EngineOutputBox& box = *shown.box;
    box.set_text_size(8);
    box.set_height_lines(5);
    EXPECT_EQ(box.height(), 5 * EngineOutputBox::line_spacing_for(8));
    // The height was set as five lines, not as pixels, so a larger text size makes the box taller
    // while it still holds five lines.
    box.set_text_size(14);
    EXPECT_EQ(box.line_spacing(), EngineOutputBox::line_spacing_for(14));
    EXPECT_EQ(box.height(), 5 * box.line_spacing());
    EXPECT_GT(EngineOutputBox::line_spacing_for(14), EngineOutputBox::line_spacing_for(8));
}

// Returns the left margin of the first row below the header, or -1 if there is none, a value that
// cannot match the positive indents expected.
double _hanging_indent(const QTextEdit& view) {
    const QTextBlock row = view.document()->firstBlock().next();
    return row.isValid() ? row.blockFormat().leftMargin() : -1;
}

TEST(EngineOutputBox, TableRowsContinueUnderTheMainLineWhenThereIsRoom) {
    EngineDisplayData data = thinking(LONG_LINE);
    for (const int width : {700, 260}) {
        ShownBox shown(width, 8);
        EngineOutputBox& box = *shown.box;
        box.render(data);
        box.set_view("TABLE");
        const QTextEdit& view = *box.text_view();
        // One block for the header and one for the single row. A long main line wraps inside its
        // block and adds none.
        ASSERT_EQ(view.document()->blockCount(), 2);
        const QTextBlock header = view.document()->firstBlock();
        EXPECT_EQ(header.text().toStdString(), ENGINE_OUTPUT_HEADER);
        EXPECT_EQ(header.begin().fragment().charFormat().foreground().color(), to_qcolor(kx::palette().MUTED));
        const QFontMetricsF metrics(view.font());
        const double column =
            metrics.horizontalAdvance(QString::fromStdString(std::string(ENGINE_OUTPUT_HEADER.substr(0, 31))));
        // In the wide box, wrapped lines start under the header's 32nd character, after the width
        // of the first 31. In the narrow one that would leave too little room, so the indent is
        // only four digits wide.
        const double expected = width == 700 ? column : 4 * metrics.horizontalAdvance(QChar('0'));
        EXPECT_DOUBLE_EQ(_hanging_indent(view), expected) << width;
        // The negative text indent cancels the margin for the first line of the row, which starts
        // at the left edge; only its continuation lines are set in.
        EXPECT_DOUBLE_EQ(header.next().blockFormat().textIndent(), -expected);
    }
}

TEST(EngineOutputBox, MachineTextsInTheTableAndRawLog) {
    ShownBox shown(400, 6);
    EngineOutputBox& box = *shown.box;
    EngineDisplayData data;
    // Times are shown in whole seconds with the fraction dropped, so 14.5 becomes 0:14.
    data.machine_log = {{12.0, "E2E4"}, {14.5, "LEVEL 3"}};
    data.timed_output = {{13.0, "bestmove e2e4"}};
    // The same line is also in timed_output. RAW LOG shows it once, with its time, and sorts it
    // between the two machine texts: 12.0, 13.0, 14.5.
    data.output = {"bestmove e2e4"};
    box.render(data);
    box.set_view("TABLE");
    EXPECT_EQ(box.text_view()->toPlainText().toStdString(), "TIME     DISPLAY\n0:12     E2E4\n0:14     LEVEL 3");
    box.set_view("RAW LOG");
    EXPECT_EQ(box.text_view()->toPlainText().toStdString(),
              "0:12  display  E2E4\n0:13  bestmove e2e4\n0:14  display  LEVEL 3");
    // Empty data must clear the old text and not leave it standing.
    box.render(EngineDisplayData{});
    EXPECT_TRUE(box.text_view()->toPlainText().isEmpty());
}

TEST(EngineOutputBox, ALongLogScrollsToItsEnd) {
    ShownBox shown(300, 4);
    EngineOutputBox& box = *shown.box;
    box.set_view("RAW LOG");
    EngineDisplayData data;
    // No timed output is given here, so the log is built from these plain lines.
    for (int i = 0; i < 60; ++i) data.output.push_back("info depth " + std::to_string(i) + " nodes 100");
    box.render(data);
    QApplication::processEvents();
    // The two values are the visible part as fractions of the whole text. With about 4 of 60 lines
    // in view at the end, the first is near 0.93 and the last is exactly 1.
    const auto [first, last] = box.scrollbar()->get();
    EXPECT_GT(first, 0.8);
    EXPECT_DOUBLE_EQ(last, 1.0);
}

// A real engine's search, shown in every view.
TEST(EngineOutputBox, ARealSearchShowsDepthScoreAndMainLine) {
    const std::filesystem::path stockfish = "/usr/games/stockfish";
    // The test needs an installed engine and is skipped, not failed, on a machine without one.
    if (!std::filesystem::exists(stockfish)) GTEST_SKIP() << "no " << stockfish;
    const auto adapter = EngineAdapter::create(stockfish, 20);
    SearchRequest request;
    request.fen = START;
    request.limits.depth = 12;
    const auto move = adapter->best_move_from_fen(request);
    ASSERT_TRUE(move);
    EngineDisplayData data;
    data.engine_name = adapter->engine_name();
    data.role = "WHITE READY";
    data.status = "Your move";
    data.status_info = adapter->get_status();
    data.rows = adapter->get_search_rows();
    data.search_fen = adapter->get_search_fen();
    data.output = adapter->get_output();
    data.timed_output = adapter->get_timed_output();
    // The results have been collected by now, so the engine can be closed before the box is drawn.
    adapter->close();
    ASSERT_GE(data.rows.size(), 10u);

    ShownBox shown(600, 18);
    EngineOutputBox& box = *shown.box;
    box.render(data);
    // The DEPTH and SCORE labels checked below need a module of at least this size.
    ASSERT_GE(box.lcd_module().width(), 24);
    ASSERT_GE(box.lcd_module().height(), 8);
    // The expected main line in SAN, numbered from the start position, so that it begins with
    // "1.".
    const std::string record = _pv_as_san(*shown_record(data).pv, true, START);
    std::string lcd;
    // Joins the lines of two pages, turning the page after each, because the fields need not all
    // stand on one.
    for (int page = 0; page < 2; ++page, box.next_page())
        for (const std::string& line : box.lcd_lines()) lcd += line + "\n";
    EXPECT_NE(lcd.find("DEPTH  " + std::to_string(*shown_record(data).depth) + "/"), std::string::npos) << lcd;
    EXPECT_NE(lcd.find("SCORE  "), std::string::npos) << lcd;
    // Only the first word of the line, such as "1.e4", is looked for, as the LCD may break or cut
    // the rest.
    EXPECT_NE(lcd.find(record.substr(0, record.find(' '))), std::string::npos) << lcd;
    EXPECT_EQ(record.rfind("1.", 0), 0u) << record;

    box.set_view("TABLE");
    const QTextDocument& table = *box.text_view()->document();
    // One block per search row plus the header.
    EXPECT_EQ(table.blockCount(), static_cast<int>(data.rows.size()) + 1);
    EXPECT_EQ(table.findBlockByNumber(1).text().toStdString().rfind("  1/", 0), 0u);
    // The last row of the table is the one that holds the main line of the shown record.
    EXPECT_NE(table.lastBlock().text().toStdString().find(record), std::string::npos);

    box.set_view("RAW LOG");
    EXPECT_NE(box.text_view()->toPlainText().toStdString().find("bestmove " + *move), std::string::npos);
}

}  // namespace
}  // namespace kx
