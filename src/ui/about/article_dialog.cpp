#include "ui/about/article_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/base/app_paths.h"
#include "core/museum/articles.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/about/reading_window.h"
#include "ui/console_dialog.h"
#include "ui/console_scrollbar.h"
#include "ui/key_cap.h"

namespace kx {

namespace {

constexpr int ARTICLE_WIDTH = 900, ARTICLE_HEIGHT = 680;
constexpr int ARTICLE_MIN_WIDTH = 720, ARTICLE_MIN_HEIGHT = 460;
constexpr std::string_view PARCHMENT_TEXT = "#D8CBA8";
constexpr std::string_view BODY_TEXT = "#E9E1CF";
constexpr std::string_view READING_BACKGROUND = "#161412";
constexpr int PORTRAIT_WIDTH = 130, PORTRAIT_HEIGHT = 190;
constexpr int INDENT = 18;

struct BlockLook {
    std::string_view colour;
    double points;
    bool bold;
    bool italic;
    int above;
    int below;
    int indent;
};

BlockLook _look(ArticleLineStyle style) {
    switch (style) {
        case ArticleLineStyle::title:
            return {READING_GOLD, 25, true, false, 2, 8, 0};
        case ArticleLineStyle::subtitle:
            return {PARCHMENT_TEXT, 15, false, true, 2, 22, 0};
        case ArticleLineStyle::question:
            return {READING_GOLD, 13, true, false, 20, 10, INDENT};
        case ArticleLineStyle::body:
            break;
    }
    return {BODY_TEXT, 11, false, false, 2, 10, INDENT};
}

void _write_article(QTextEdit& text, std::string_view markdown) {
    QTextCursor cursor(text.document());
    bool first = true;
    for (const ArticleLine& block : article_lines(markdown)) {
        const BlockLook look = _look(block.style);
        QTextBlockFormat paragraph;
        paragraph.setTopMargin(look.above);
        paragraph.setBottomMargin(look.below);
        paragraph.setLeftMargin(look.indent);
        QTextCharFormat characters;
        QFont font = console_font("Georgia", look.points, look.bold);
        font.setItalic(look.italic);
        characters.setFont(font);
        characters.setForeground(to_qcolor(look.colour));
        if (first)
            cursor.setBlockFormat(paragraph);
        else
            cursor.insertBlock(paragraph);
        cursor.insertText(qstring(block.text), characters);
        first = false;
    }
    text.moveCursor(QTextCursor::Start);
}

}  // namespace

ArticleDialog::ArticleDialog(QWidget* parent, std::string_view article, std::string_view markdown,
                             const std::filesystem::path& data_folder)
    : QDialog(parent ? parent->window() : nullptr) {
    const bool interview = article == "interview";
    const QuellonPalette& p = kx::palette();
    frame_reading_window(*this, "article_dialog",
                         interview ? "KELMORATHIX 3100 \u2014 INTERVIEW" : "INSIDE KELMORATHIX 3100",
                         {ARTICLE_WIDTH, ARTICLE_HEIGHT}, {ARTICLE_MIN_WIDTH, ARTICLE_MIN_HEIGHT});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);

    auto* masthead = new QHBoxLayout;
    masthead->setContentsMargins(32, 18, 32, 18);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        reading_label(this, "KELMORATHIX 3100", READING_GOLD, console_font("Bahnschrift SemiBold", 22, true)));
    titles->addWidget(reading_label(this, "COMPUTER CHESS \u2022 PEOPLE \u2022 HISTORY", READING_RED,
                                    console_font("Bahnschrift SemiCondensed", 9, true)));
    if (interview) {
        titles->addSpacing(8);
        titles->addWidget(reading_label(this, "MALVERIN VESKOR", p.IVORY, console_font("Georgia", 15, true)));
        QFont subtitle = console_font("Georgia", 11);
        subtitle.setItalic(true);
        titles->addWidget(reading_label(this, "A life in computer chess", PARCHMENT_TEXT, subtitle));
    }
    titles->addStretch(1);
    masthead->addLayout(titles, 1);
    if (interview) {
        const QPixmap picture(
            QString::fromStdU16String((data_folder / std::filesystem::path(PORTRAIT_FILE)).u16string()));
        if (!picture.isNull()) {
            portrait_ = new QLabel(this);
            portrait_->setPixmap(
                picture.scaled(PORTRAIT_WIDTH, PORTRAIT_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            portrait_->setStyleSheet("border: 1px solid " + qstring(READING_GOLD) + ";");
            masthead->addWidget(portrait_, 0, Qt::AlignTop);
        }
    }
    column->addLayout(masthead);

    auto* rule = new QFrame(this);
    rule->setFixedHeight(2);
    rule->setStyleSheet("background: " + qstring(READING_GOLD) + ";");
    column->addWidget(rule);

    auto* reading = new QHBoxLayout;
    reading->setSpacing(0);
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    text_->setStyleSheet("QTextEdit { background: " + qstring(READING_BACKGROUND) + "; color: " + qstring(p.IVORY) +
                         "; border: none; padding: 24px 36px 0px 36px; }");
    _write_article(*text_, markdown);
    reading->addWidget(text_, 1);
    auto* scrollbar = new ConsoleScrollbar(this, {}, &p);
    connect_scrollbar(*scrollbar, *text_);
    reading->addWidget(scrollbar);
    column->addLayout(reading, 1);
    column->addSpacing(12);

    return_key_ = reading_key(this, RETURN_KEY, [this] { accept(); });
    column->addWidget(return_key_, 0, Qt::AlignHCenter);
}

bool show_article_dialog(QWidget* window, std::string_view article, const std::filesystem::path& data_folder) {
    const std::filesystem::path folder = data_folder.empty() ? packaged_data_directory() : data_folder;
    const std::string_view file = article_file(article);
    const std::filesystem::path path = folder / std::filesystem::path(std::u8string(file.begin(), file.end()));
    std::ifstream in(path, std::ios::binary);
    if (file.empty() || !in) {
        const std::string error = file.empty() ? "unknown article '" + std::string(article) + "'"
                                               : std::string(std::strerror(errno)) + ": '" +
                                                     QString::fromStdU16String(path.u16string()).toStdString() + "'";
        show_error(std::string(ARTICLE_NOT_FOUND_TITLE), "The original article could not be opened.\n\n" + error,
                   window);
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    QPointer<ArticleDialog> dialog = new ArticleDialog(window, article, text, folder);
    present_console_window(*dialog, window);
    dialog->exec();
    delete dialog.data();
    return true;
}

}  // namespace kx
