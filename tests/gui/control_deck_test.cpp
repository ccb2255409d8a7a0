// The control deck under Qt Test: rows at several widths, relayout requests, the keypad plate, the
// support key over the logo and the support page it opens.

#include "ui/control_deck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "render/console_fonts.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "ui/push_button.h"

namespace kx {
namespace {

// Used for both the deck and the background of its keys, so the two match.
constexpr const char* DECK = "#312218";

// The console's seventeen deck keys in their five clusters.
const std::vector<std::vector<const char*>> CLUSTERS{
    {"NEW GAME", "OPEN", "SAVE", "SETUP"},
    {"TAKEBACK", "HINT", "MOVE NOW", "RESIGN", "FLIP"},
    {"ANALYZE", "CONTINUE"},
    {"ENGINE", "ENGINE SETTINGS", "MATCH", "BOOK", "HISTORY"},
    {"OPTIONS"},
};

// Builds the first count keys in deck order. They have no parent yet; the caller hands them to a
// deck.
std::vector<DeckKey> _keys(size_t count = 17, const CaptionFont& font = CAPTION_FONT) {
    std::vector<DeckKey> keys;
    for (const auto& cluster : CLUSTERS)
        for (size_t i = 0; i < cluster.size(); ++i) {
            // The count may end inside a cluster: 14 keys are the first eleven plus ENGINE, ENGINE
            // SETTINGS and MATCH.
            if (keys.size() == count) return keys;
            PushButtonStyle style;
            style.background = DECK;
            style.led = false;
            style.caption_width = KEY_CAPTION_WIDTH;
            style.caption_lines = 2;
            style.font = font;
            // The string_view makes this a comparison of text; two char pointers would compare
            // addresses.
            const bool options = std::string_view(cluster[i]) == "OPTIONS";
            // The first key of each cluster carries the wide gap on its left, NEW GAME included.
            // OPTIONS ends the deck and needs no gap on its right.
            keys.push_back({new PushButton(nullptr, cluster[i], {}, style), i == 0 ? CLUSTER_GAP : 0,
                            options ? 0 : KEY_RIGHT_GAP});
        }
    return keys;
}

ControlDeckSetup _setup(bool keypad = false) {
    ControlDeckSetup setup;
    setup.keypad = keypad;
    setup.deck_colour = DECK;
    setup.fascia_colour = "#6B4329";
    return setup;
}

// Handling one event can post another, as when a relayout changes the deck's height and so resizes
// it. One pass could stop halfway, so several are made.
void _settle() {
    for (int i = 0; i < 4; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A window holding the deck at its bottom, as the console packs it.
struct DeckWindow {
    explicit DeckWindow(ControlDeckSetup setup, std::vector<DeckKey> keys = _keys()) {
        auto* column = new QVBoxLayout(&window);
        // Without margins the deck is exactly as wide as the window, so the widths used in the
        // tests are deck widths.
        column->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the spare height, which leaves the deck at the height it asks for.
        column->addStretch(1);
        deck = new ControlDeck(nullptr, std::move(setup), std::move(keys));
        column->addWidget(deck);
    }
    void show(int width, int height = 600) {
        window.resize(width, height);
        window.show();
        _settle();
    }
    // The window owns the deck through its layout, so the pointer below is not deleted separately.
    QWidget window;
    ControlDeck* deck = nullptr;
};

class ControlDeckTest : public ::testing::Test {
protected:
    // Key sizes depend on the caption font, so the fonts are registered before the first deck is
    // built.
    static void SetUpTestSuite() { register_console_fonts(); }
    // Moves the real pointer away, so that it does not hover over the next test's logo or keys.
    void TearDown() override { QCursor::setPos(5000, 5000); }
};

// Collects the key rectangles in the order findChildren yields them, which the tests rely on as
// deck order. The support key is a PushButton as well and would otherwise be counted.
std::vector<QRect> _key_boxes(const ControlDeck& deck) {
    std::vector<QRect> boxes;
    for (PushButton* key : deck.findChildren<PushButton*>())
        if (key != deck.support_key()) boxes.push_back(key->geometry());
    return boxes;
}

TEST_F(ControlDeckTest, KeysStayOnTheDeckAtEveryWidth) {
    size_t rows_before = 0;
    // The widths go down, so each deck must have at least as many rows as the one before;
    // rows_before carries that count along.
    for (int width : {2000, 1500, 1200, 1000, 900, 700}) {
        DeckWindow window(_setup());
        window.show(width);
        const ControlDeck& deck = *window.deck;
        ASSERT_TRUE(deck.has_logo()) << deck.logo_error();
        EXPECT_FALSE(deck.reflow_pending());
        const QRect inside = deck.rect().adjusted(DECK_MARGIN_X, 2 * DECK_MARGIN_Y, -DECK_MARGIN_X, -DECK_MARGIN_Y);
        const std::vector<QRect> boxes = _key_boxes(deck);
        ASSERT_EQ(boxes.size(), 17u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(inside.contains(boxes[i])) << width << " key " << i;
            EXPECT_FALSE(boxes[i].intersects(deck.logo_label()->geometry())) << width << " key " << i;
            for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(boxes[i].intersects(boxes[j])) << width;
        }
        EXPECT_TRUE(inside.contains(deck.logo_label()->geometry())) << width;
        // Fewer rows on a wider deck; the logo stands right of every row beside it.
        EXPECT_GE(deck.layout().rows.size(), rows_before) << width;
        rows_before = deck.layout().rows.size();
        EXPECT_GE(deck.layout().beside_logo, 1) << width;
        // The layout gave the deck the height it asked for, so no row is cut off or padded.
        EXPECT_EQ(deck.height(), deck.sizeHint().height()) << width;
    }
    // Makes sure the narrowest deck really wrapped; one row at every width would pass the
    // comparisons above.
    EXPECT_GE(rows_before, 3u);
}

TEST_F(ControlDeckTest, KeysStandInDeckOrderWithTheirGaps) {
    DeckWindow window(_setup());
    window.show(2400);
    const ControlDeck& deck = *window.deck;
    const std::vector<QRect> boxes = _key_boxes(deck);
    const auto& first_row = deck.layout().rows.front();
    // Both gaps are measured between neighbours in one row, so the first five keys must share it.
    ASSERT_GE(first_row.size(), 5u);
    // NEW GAME to OPEN: 3 apart; SETUP to TAKEBACK: 3 + the cluster gap.
    EXPECT_EQ(boxes[1].left() - boxes[0].right() - 1, KEY_RIGHT_GAP);
    // QRect::right() is left + width - 1, so the free space between two boxes needs one more
    // subtracted.
    EXPECT_EQ(boxes[4].left() - boxes[3].right() - 1, KEY_RIGHT_GAP + CLUSTER_GAP);
}

TEST_F(ControlDeckTest, RelayoutIsCoalescedAndSignalsNewRowCounts) {
    DeckWindow window(_setup());
    window.show(2000);
    ControlDeck& deck = *window.deck;
    // The spy is attached after the first show, so the initial layout is not counted.
    QSignalSpy fits(&deck, &ControlDeck::window_fit_wanted);
    const DeckLayout wide = deck.layout();

    deck._schedule_control_reflow();
    deck._schedule_control_reflow();
    // Two requests leave one relayout pending, and nothing has moved yet. When it runs it finds
    // the same rows, so no fit is asked for.
    EXPECT_TRUE(deck.reflow_pending());
    _settle();
    EXPECT_FALSE(deck.reflow_pending());
    EXPECT_EQ(deck.layout(), wide);
    EXPECT_EQ(fits.count(), 0);

    window.window.resize(800, 600);
    window.window.resize(760, 600);
    window.window.resize(700, 600);
    _settle();
    EXPECT_GT(deck.layout().rows.size(), wide.rows.size());
    EXPECT_EQ(fits.count(), 1);  // a burst of resizes, one new layout
    window.window.resize(2000, 600);
    _settle();
    EXPECT_EQ(deck.layout(), wide);
    EXPECT_EQ(fits.count(), 2);
    window.window.resize(1990, 600);  // same rows: nothing to fit
    _settle();
    EXPECT_EQ(fits.count(), 2);

    // A request that outlives the deck does nothing.
    QPointer<ControlDeck> doomed = new ControlDeck(nullptr, _setup(), _keys(3));
    doomed->_schedule_control_reflow();
    // The relayout is still queued when the deck is deleted. Running the events afterwards shows
    // that the queued call does not reach the dead object.
    delete doomed;
    _settle();
    EXPECT_TRUE(doomed.isNull());
}

TEST_F(ControlDeckTest, AKeyThatGrowsAsksForARelayout) {
    // A key whose caption is not wrapped to a width grows with its text.
    std::vector<DeckKey> keys = _keys(4);
    PushButtonStyle free;
    free.background = DECK;
    free.led = false;
    // No caption width is set in this style, so the longer text widens the key itself.
    PushButton* growing = new PushButton(nullptr, "HINT", {}, free);
    keys.push_back({growing, CLUSTER_GAP, KEY_RIGHT_GAP});
    DeckWindow window(_setup(), std::move(keys));
    window.show(700);
    ControlDeck& deck = *window.deck;
    const size_t rows = deck.layout().rows.size();
    growing->set_text("A CAPTION FAR TOO LONG TO SHARE ITS ROW WITH ANOTHER KEY");
    // Setting the text only marks the relayout as pending; the rows change once events are
    // processed.
    EXPECT_TRUE(deck.reflow_pending());
    _settle();
    EXPECT_GT(deck.layout().rows.size(), rows);
    EXPECT_EQ(deck.height(), deck.sizeHint().height());
    const QRect inside = deck.rect().adjusted(DECK_MARGIN_X, 0, -DECK_MARGIN_X, 0);
    for (const QRect& box : _key_boxes(deck)) EXPECT_TRUE(inside.contains(box));
}

TEST_F(ControlDeckTest, BeforeTheDeckHasAWidthAllKeysStandInOneRowBesideTheLogo) {
    // The deck is never shown or placed in a layout, so this is the arrangement its constructor
    // makes.
    ControlDeck deck(nullptr, _setup(), _keys());
    ASSERT_EQ(deck.layout().rows.size(), 1u);
    EXPECT_EQ(deck.layout().rows.front().size(), 17u);
    EXPECT_EQ(deck.layout().beside_logo, 1);
}

TEST_F(ControlDeckTest, WithoutTheLogoFileTheDeckHasNoLogoAndNoSupportKey) {
    testing::TempFolder folder;
    ControlDeckSetup setup = _setup();
    setup.logo_file = folder.path() / "missing.png";
    DeckWindow window(setup);
    window.show(1200);
    EXPECT_FALSE(window.deck->has_logo());
    EXPECT_EQ(window.deck->support_key(), nullptr);
    // The message has to name the file that failed to load.
    EXPECT_NE(window.deck->logo_error().find("missing.png"), std::string::npos);
    EXPECT_EQ(window.deck->layout().beside_logo, 0);
    window.deck->_show_support_key();  // nothing to show
}

TEST_F(ControlDeckTest, KeypadPlateGrid) {
    for (size_t count : {size_t{17}, size_t{14}}) {
        ControlDeckSetup setup = _setup(true);
        DeckWindow window(setup, _keys(count, TABLET_CAPTION_FONT));
        window.show(440);
        const ControlDeck& deck = *window.deck;
        const std::vector<QRect> boxes = _key_boxes(deck);
        ASSERT_EQ(boxes.size(), count);
        // Five keys to a row, rounded up: (17 + 4) / 5 = 4 rows and (14 + 4) / 5 = 3.
        ASSERT_EQ(deck.layout().rows.size(), (count + 4) / 5);
        EXPECT_EQ(deck.layout().beside_logo, 0);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(boxes[i].left(), boxes[i % 5].left()) << i;             // columns aligned left
            // i - i % 5 is the first key of the same row: for key 13 that is 10. Centres are
            // compared because keys in a row may differ in height.
            EXPECT_EQ(boxes[i].center().y(), boxes[i - i % 5].center().y());  // rows share a line
            if (i >= 5) {
                EXPECT_GE(boxes[i].top(), boxes[i - 5].bottom() + 1 + 3) << i;
            }
        }
        EXPECT_EQ(boxes[0].left(), DECK_MARGIN_X + 4);
        EXPECT_GE(boxes[1].left(), boxes[0].right() + 1 + 4);
        const QRect logo = deck.logo_label()->geometry();
        EXPECT_EQ(logo.height(), 56);
        EXPECT_EQ(logo.right() + 1, deck.width() - 2);
        EXPECT_EQ(logo.bottom() + 1, deck.height() - 4);
        // Below the last row: 22 when two columns are free beside the logo, else room for the logo.
        const int spacer = count == 17 ? 22 : 56 + 8;
        EXPECT_EQ(deck.height(), boxes.back().bottom() + 1 + 3 + spacer + DECK_MARGIN_Y) << count;
    }
}

void _enter(QWidget* widget) {
    // A QEnterEvent carries its position three times, in the widget, in the window and on the
    // screen, so the point is mapped for each.
    QEnterEvent enter(QPointF(2, 2), widget->mapTo(widget->window(), QPointF(2, 2)),
                      widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &enter);
}

void _leave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

TEST_F(ControlDeckTest, SupportKeyShowsOverTheLogoAndHides400MsAfterThePointerLeaves) {
    DeckWindow window(_setup());
    window.show(1200);
    ControlDeck& deck = *window.deck;
    QLabel* logo = deck.logo_label();
    PushButton* key = deck.support_key();
    ASSERT_NE(key, nullptr);
    const QImage normal = logo->pixmap().toImage();
    EXPECT_FALSE(deck.support_key_shown());

    // Both the real pointer and the enter event are needed. The event shows the key, while the
    // pointer's place decides later whether a due hide goes ahead.
    QCursor::setPos(logo->mapToGlobal(logo->rect().center()));
    _enter(logo);
    ASSERT_TRUE(deck.support_key_shown());
    EXPECT_EQ(key->text(), "BUY US A COFFEE");
    EXPECT_EQ(key->geometry().center(), logo->geometry().center());
    // While the key is up the logo shows a different picture, with a clear area in the middle
    // where the key stands.
    const QImage ghost = logo->pixmap().toImage();
    EXPECT_NE(ghost, normal);
    EXPECT_EQ(qAlpha(ghost.pixel(ghost.width() / 2, ghost.height() / 2)), 0);  // the key's place is clear

    // Off both: gone 400 ms later, and the logo is itself again.
    QCursor::setPos(window.window.mapToGlobal(QPoint(5, 5)));
    _leave(logo);
    // The waits sit on both sides of the 400 ms delay: after 250 the key is still there, after 550
    // in all it is gone.
    QTest::qWait(250);
    EXPECT_TRUE(deck.support_key_shown());
    QTest::qWait(300);
    EXPECT_FALSE(deck.support_key_shown());
    EXPECT_EQ(logo->pixmap().toImage(), normal);

    // From the logo onto the key: the key stays.
    _enter(logo);
    _leave(logo);
    QCursor::setPos(key->mapToGlobal(key->rect().center()));
    // Entering the key keeps it up although leaving the logo has already started the delay.
    _enter(key);
    QTest::qWait(500);
    EXPECT_TRUE(deck.support_key_shown());
    // The pointer still over the key when a hide comes due: the key stays.
    _leave(logo);
    // This time no enter event follows the leave, so just the pointer's place over the key can
    // keep it up.
    QTest::qWait(500);
    EXPECT_TRUE(deck.support_key_shown());
    // Off the key: gone.
    QCursor::setPos(window.window.mapToGlobal(QPoint(5, 5)));
    _leave(key);
    QTest::qWait(500);
    EXPECT_FALSE(deck.support_key_shown());

    // A click on the logo shows it too.
    QTest::mousePress(logo, Qt::LeftButton);
    // No enter event came first, so the press alone has to show the key.
    EXPECT_TRUE(deck.support_key_shown());
}

TEST(SupportPage, OnlyWebAddressesAreOpened) {
    // A setting that is absent, or a configuration of the wrong shape, gives the placeholder. A
    // setting that is present but unusable, such as the number 42, another scheme or an address
    // without a host, gives no address at all. The scheme is matched without regard to case, and
    // the text comes back unchanged.
    const struct {
        Json config;
        std::optional<std::string> address;
    } cases[] = {
        {Json::object(), std::string(SUPPORT_URL_PLACEHOLDER)},
        {{{"ui", {{"theme", "WALNUT"}}}}, std::string(SUPPORT_URL_PLACEHOLDER)},
        {{{"ui", "broken"}}, std::string(SUPPORT_URL_PLACEHOLDER)},
        {{{"ui", {{"support_url", "https://shop.example/coffee?a=1"}}}}, "https://shop.example/coffee?a=1"},
        {{{"ui", {{"support_url", "HTTP://shop.example/"}}}}, "HTTP://shop.example/"},
        {{{"ui", {{"support_url", "file:///etc/passwd"}}}}, std::nullopt},
        {{{"ui", {{"support_url", "javascript:alert(1)"}}}}, std::nullopt},
        {{{"ui", {{"support_url", "https://"}}}}, std::nullopt},
        {{{"ui", {{"support_url", ""}}}}, std::nullopt},
        {{{"ui", {{"support_url", 42}}}}, std::nullopt},
        {Json::array(), std::string(SUPPORT_URL_PLACEHOLDER)},
    };
    for (const auto& c : cases) EXPECT_EQ(support_page_address(c.config), c.address) << c.config.dump();
}

// Takes the addresses QDesktopServices would hand to the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    // QDesktopServices calls the handler by its name, so this has to be a slot in a class with
    // Q_OBJECT.
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(ControlDeckTest, TheSupportKeyOpensTheConfiguredPage) {
    testing::TempFolder folder;
    const testing::ScopedEnv log_folder("LOCALAPPDATA", folder.path().string());  // the refusal is logged
    const auto settings = folder.path() / "engine_config.json";
    ControlDeckSetup setup = _setup();
    setup.settings_path = settings;
    DeckWindow window(setup);
    window.show(1200);
    UrlCatcher catcher;
    // The file scheme is caught too, so a refused address that was opened after all would be
    // recorded here and not passed to the desktop.
    for (const char* scheme : {"http", "https", "file"}) QDesktopServices::setUrlHandler(scheme, &catcher, "open");

    window.deck->support_key()->invoke();  // no settings file: the placeholder
    write_engine_config(settings, Json{{"ui", {{"support_url", "https://shop.example/coffee"}}}});
    // The same deck answers differently after the file was rewritten, so the settings are read at
    // each press, not once at construction.
    window.deck->support_key()->invoke();
    write_engine_config(settings, Json{{"ui", {{"support_url", "file:///etc/passwd"}}}});
    window.deck->support_key()->invoke();

    // The catcher is a local, so Qt must forget it before it is destroyed. This stands before the
    // ASSERT, which could otherwise leave the test with the handlers still set.
    for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    // Three presses but two addresses: the last one was refused.
    ASSERT_EQ(catcher.opened.size(), 2u);
    EXPECT_EQ(catcher.opened[0].toString().toStdString(), SUPPORT_URL_PLACEHOLDER);
    EXPECT_EQ(catcher.opened[1].toString().toStdString(), "https://shop.example/coffee");
}

}  // namespace
}  // namespace kx

#include "control_deck_test.moc"
