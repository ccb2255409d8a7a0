// The control deck for the gallery, grabbed from live decks: rows at two widths, the support key over
// the ghost logo, and the keypad plate of the MAXIMIZED view.

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "gallery_pictures.h"
#include "render/image_ops.h"
#include "render/palette.h"
#include "ui/control_deck.h"
#include "ui/push_button.h"

namespace kx::gallery {

namespace {

// Each inner list is one group of keys; the order here is the order on the deck.
const std::vector<std::vector<const char*>> CLUSTERS{
    {"NEW GAME", "OPEN", "SAVE", "SETUP"},
    {"TAKEBACK", "HINT", "MOVE NOW", "RESIGN", "FLIP"},
    {"ANALYZE", "CONTINUE"},
    {"ENGINE", "ENGINE SETTINGS", "MATCH", "BOOK", "HISTORY"},
    {"OPTIONS"},
};

// Creates the keys without a parent and hands them on in the DeckKey entries, to be placed by the
// deck that receives them.
std::vector<DeckKey> _keys(const std::string& background, const CaptionFont& font) {
    std::vector<DeckKey> keys;
    for (const auto& cluster : CLUSTERS)
        for (size_t i = 0; i < cluster.size(); ++i) {
            PushButtonStyle style;
            style.background = background;
            style.disabled_colour = palette().BEZEL;
            style.font = font;
            style.led = false;
            style.caption_width = KEY_CAPTION_WIDTH;
            style.caption_lines = 2;
            auto* key = new PushButton(nullptr, cluster[i], {}, style);
            if (std::string_view(cluster[i]) == "CONTINUE") key->set_state(KeyState::disabled);
            const bool last = std::string_view(cluster[i]) == "OPTIONS";
            // Only the first key of a group gets the wide left gap: NEW GAME has CLUSTER_GAP and
            // OPEN has 0. The last key drops its right gap and is found by its caption, so a new
            // final key needs the test above changed.
            keys.push_back({key, i == 0 ? CLUSTER_GAP : 0, last ? 0 : KEY_RIGHT_GAP});
        }
    return keys;
}

QImage _deck(bool keypad, int width, bool support_key) {
    const QuellonPalette& p = palette();
    ControlDeckSetup setup;
    setup.keypad = keypad;
    setup.deck_colour = keypad ? p.BAY : p.DECK;
    setup.fascia_colour = p.PANEL;
    setup.caption_font = keypad ? TABLET_CAPTION_FONT : CAPTION_FONT;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    // The keys take their background and font from setup, so those fields must be filled in first.
    auto* deck = new ControlDeck(nullptr, setup, _keys(setup.deck_colour, setup.caption_font));
    // Adding the deck to the layout makes window its parent, which deletes it when this function
    // returns.
    column->addWidget(deck);
    window.resize(width, deck->sizeHint().height());
    window.show();
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    // The height hint is read again once the events have given the deck its real width, as rows
    // may wrap differently there. Several rounds are run because handling one event can post
    // others.
    window.resize(width, deck->sizeHint().height());
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    if (support_key) deck->_show_support_key();
    return deck->grab().toImage();
}

}  // namespace

std::vector<NamedPicture> deck_pictures(std::string_view scheme) {
    const std::string name(scheme);
    const QImage wide = _deck(false, 1880, false);
    const QImage narrow = _deck(false, 1000, true);
    const QImage keypad = _deck(true, 440, true);
    // The 20 covers the two 10-pixel gaps between the three decks. The sheet is as wide as the
    // first picture, so the others must not be wider or they would be cut off.
    QImage sheet = colour_image({wide.width(), wide.height() + narrow.height() + keypad.height() + 20},
                                to_qcolor(palette().BACKGROUND));
    QPainter painter(&sheet);
    painter.drawImage(0, 0, wide);
    painter.drawImage(0, wide.height() + 10, narrow);
    painter.drawImage(0, wide.height() + narrow.height() + 20, keypad);
    painter.end();
    return {{"deck_" + name + ".png", sheet}};
}

}  // namespace kx::gallery
