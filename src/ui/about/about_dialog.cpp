#include "ui/about/about_dialog.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <QUrl>

#include "core/base/app_config.h"
#include "core/base/diagnostic_log.h"
#include "core/base/version.h"
#include "core/museum/about_text.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/about/article_dialog.h"
#include "ui/about/reading_window.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/control_deck.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr int ABOUT_WIDTH = 820, ABOUT_HEIGHT = 560;
constexpr int ABOUT_MIN_WIDTH = 700, ABOUT_MIN_HEIGHT = 420;
constexpr int TEXT_LINES = 16;
// The splash music is a piece of our own, played by the program's synthesiser.
constexpr std::string_view MUSIC_CREDIT =
    "Splash music: a short piece composed for this program and synthesised by it; the recording is in the "
    "public domain.";

}  // namespace

AboutDialog::AboutDialog(QWidget* parent, std::optional<std::filesystem::path> settings_path)
    : QDialog(parent ? parent->window() : nullptr), settings_path_(std::move(settings_path)) {
    const QuellonPalette& p = kx::palette();
    frame_reading_window(*this, "about_dialog", ABOUT_TITLE, {ABOUT_WIDTH, ABOUT_HEIGHT},
                         {ABOUT_MIN_WIDTH, ABOUT_MIN_HEIGHT});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(4);
    column->addWidget(
        reading_label(this, "KELMORATHIX 3100", READING_GOLD, console_font("Bahnschrift SemiBold", 20, true), true));
    column->addWidget(reading_label(this, "Version " + display_version() + "  (" + build_stamp() + ")", p.MUTED,
                                    console_font("Lucida Console", 9), true));
    column->addWidget(reading_label(this, MUSIC_CREDIT, p.MUTED, console_font("Lucida Console", 8), true));
    column->addSpacing(8);
    column->addWidget(
        reading_label(this, "IMPRESSUM", READING_RED, console_font("Bahnschrift SemiCondensed", 11, true), true));

    const std::optional<std::string> support = support_page_address(read_engine_config(settings_path_));
    auto* text_row = new QHBoxLayout;
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setFont(console_font("Lucida Console", 9));
    text_->setStyleSheet("QTextEdit { color: " + qstring(p.IVORY) + "; background: " + qstring(p.BEZEL) +
                         "; padding: 10px 12px; border: none; }");
    text_->setPlainText(qstring(about_text(support.value_or(std::string(SUPPORT_URL_PLACEHOLDER)))));
    text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * TEXT_LINES + 20);
    text_row->addWidget(text_, 1);
    auto* scrollbar = new ConsoleScrollbar(this, {}, &p);
    connect_scrollbar(*scrollbar, *text_);
    text_row->addWidget(scrollbar);
    column->addLayout(text_row, 1);
    column->addSpacing(10);

    auto* keys = new QHBoxLayout;
    keys->setSpacing(console_dialog::KEY_GAP);
    const auto add = [&](std::string_view caption, std::function<void()> command) {
        KeyCap* key = reading_key(this, caption, std::move(command));
        keys_.emplace(std::string(caption), key);
        keys->addWidget(key);
    };
    add("THE STORY OF TREVA", [this] { _open_article("treva"); });
    add("READ FULL INTERVIEW", [this] { _open_article("interview"); });
    add(SUPPORT_KEY, [this] {
        const auto address = support_page_address(read_engine_config(settings_path_));
        if (!address) {
            diagnostic_log("support page not opened: \"support_url\" is not an http or https address");
            return;
        }
        QDesktopServices::openUrl(QUrl(qstring(*address)));
    });
    keys->addStretch(1);
    add("CLOSE", [this] { reject(); });
    column->addLayout(keys);
}

KeyCap* AboutDialog::key(std::string_view caption) const {
    const auto found = keys_.find(caption);
    return found == keys_.end() ? nullptr : found->second;
}

void AboutDialog::_open_article(std::string article) {
    article_ = std::move(article);
    accept();
}

void show_about(QWidget* window, const std::optional<std::filesystem::path>& settings_path) {
    QPointer<AboutDialog> about = new AboutDialog(window, settings_path);
    present_console_window(*about, window);
    about->exec();
    const std::string article = about ? about->chosen_article() : std::string();
    delete about.data();
    if (!article.empty()) show_article_dialog(window, article);
}

}  // namespace kx
