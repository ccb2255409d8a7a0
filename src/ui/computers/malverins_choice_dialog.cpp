#include "ui/computers/malverins_choice_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/base/diagnostic_log.h"
#include "core/base/text_helpers.h"
#include "core/engine/chess_computers.h"
#include "render/console_fonts.h"
#include "render/palette.h"
#include "render/qt_text.h"
#include "ui/computers/computer_list.h"

namespace kx {

namespace {

constexpr double SUBTITLE_POINTS = 9.0;
constexpr double INTRO_AND_FOLDER_POINTS = 8.0;
constexpr double HEADING_POINTS = 9.0;
constexpr double DESCRIPTION_POINTS = 8.0;

// The portrait in its frame, or nothing (logged) when it cannot be shown.
QLabel* _portrait(QWidget* parent, const std::optional<std::filesystem::path>& file) {
    // This reason stands when no file was given; a failed read replaces it with the reader's own
    // message and the path.
    std::string error = "no portrait file";
    if (file) {
        QImageReader reader(qstring(file->string()));
        const QImage image = reader.read();
        if (!image.isNull()) {
            // The picture keeps its proportions, so it may be smaller than the portrait size in
            // one direction.
            const QPixmap picture = QPixmap::fromImage(
                image.scaled(PORTRAIT_WIDTH, PORTRAIT_HEIGHT, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            auto* label = new QLabel(parent);
            label->setObjectName("portrait");
            label->setPixmap(picture);
            // Two pixels more each way leave room for the one-pixel border: a picture of 100 by
            // 140 gets a label of 102 by 142.
            label->setFixedSize(picture.width() + 2, picture.height() + 2);
            label->setStyleSheet(QString("QLabel { border: 1px solid %1; }").arg(PORTRAIT_FRAME));
            return label;
        }
        error = reader.errorString().toStdString() + ": " + file->string();
    }
    diagnostic_log("malverin's choice: portrait not shown: " + error);
    // The caller then leaves the portrait's place empty, and the dialog works without it.
    return nullptr;
}

}  // namespace

MalverinsChoiceDialog::MalverinsChoiceDialog(QWidget* parent, MalverinsChoiceSetup setup)
    : ConsoleForm(parent, MALVERINS_CHOICE_TITLE, MALVERINS_CHOICE_TITLE), setup_(std::move(setup)) {
    const QuellonPalette& p = colours();
    _build_top();
    QLabel* heading = text_label(curated_heading(), p.MUTED, HEADING_POINTS);
    heading->setObjectName("column_heading");
    rows()->addWidget(heading, 1, 0, 1, 2);
    const ScrollingList made = computer_list(panel(), p, CURATED_LIST_LINES, CURATED_LIST_CHARS);
    list_ = made.list;
    list_->setObjectName("computers");
    rows()->addWidget(made.holder, 2, 0, 1, 2);
    description_ = text_label("", p.IVORY, DESCRIPTION_POINTS);
    description_->setObjectName("description");
    description_->setWordWrap(true);
    // Wrapping and width must be set before the measuring below, as the height of a wrapped text
    // depends on both.
    description_->setFixedWidth(px(DESCRIPTION_WRAP_PX));
    // The dialog keeps its size: room for the longest description from the start.
    int tallest = 0;
    // Each description is put into the label in turn and the greatest height kept: heights of 26,
    // 39 and 26 give 39. The last text stays in the label until the first selection replaces it.
    for (const CuratedRow& row : setup_.rows) {
        description_->setText(qstring(curated_description(row)));
        tallest = std::max(tallest, description_->heightForWidth(description_->width()));
    }
    description_->setFixedHeight(tallest);
    rows()->addWidget(description_, 3, 0, 1, 2);
    // Connected before the first row is selected, so that this selection already fills in the
    // description.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { _describe(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { use_selected(); });

    add_left_key(
        "USE", [this] { use_selected(); }, true);
    add_left_key("ADD TO SAVED ENGINES", [this] { add_selected(); });
    add_left_note(OTHERS_NOTE);
    add_key("CLOSE", [this] { finish(false); });
    // The lines must exist before a row can be made current, and making the first row current also
    // selects it.
    refresh();
    list_->setCurrentRow(0);
    present();
    list_->setFocus();
}

void MalverinsChoiceDialog::_build_top() {
    const QuellonPalette& p = colours();
    auto* text = new QVBoxLayout();
    text->setSpacing(px(4));
    QLabel* subtitle = text_label(MALVERINS_CHOICE_SUBTITLE, p.IVORY, SUBTITLE_POINTS, true);
    subtitle->setObjectName("subtitle");
    text->addWidget(subtitle);
    QLabel* intro = text_label(MALVERINS_CHOICE_INTRO, p.CYAN, INTRO_AND_FOLDER_POINTS);
    intro->setObjectName("intro");
    text->addWidget(intro);
    QLabel* folder = text_label(setup_.folder_line, p.MUTED, INTRO_AND_FOLDER_POINTS);
    folder->setObjectName("folder_line");
    text->addWidget(folder);
    text->addStretch(1);
    rows()->addLayout(text, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    if (QLabel* portrait = _portrait(panel(), setup_.portrait))
        rows()->addWidget(portrait, 0, 1, Qt::AlignRight | Qt::AlignTop);
}

// Serves both the first filling and later updates. Existing items only get new text, so the
// selection and the scroll position survive an ADD; clearing the list would lose them.
void MalverinsChoiceDialog::refresh() {
    const std::set<std::string> saved = setup_.saved_names ? setup_.saved_names() : std::set<std::string>{};
    for (std::size_t i = 0; i < setup_.rows.size(); ++i) {
        const CuratedRow& row = setup_.rows[i];
        // The name is lowered to match saved_names, whose entries are in lower case. A missing
        // callback counts as no saved engines.
        const QString line = qstring(curated_line(row, saved.contains(ascii_lower(row.name))));
        // item() returns null past the end, which is the case for every row on the first call.
        if (QListWidgetItem* item = list_->item(static_cast<int>(i)))
            item->setText(line);
        else
            list_->addItem(line);
    }
}

std::vector<CuratedRow> MalverinsChoiceDialog::_selected() const {
    std::vector<CuratedRow> chosen;
    // Selected rows come back as copies in list order, so the first is the topmost one.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) chosen.push_back(setup_.rows.at(static_cast<std::size_t>(i)));
    return chosen;
}

void MalverinsChoiceDialog::_describe() {
    const std::vector<CuratedRow> chosen = _selected();
    // With several rows selected the topmost is described; with none the text is blank, but the
    // label keeps its height.
    description_->setText(chosen.empty() ? QString() : qstring(curated_description(chosen.front())));
}

void MalverinsChoiceDialog::use_selected() {
    const std::vector<CuratedRow> chosen = _selected();
    if (chosen.empty() || is_finished() || !setup_.use) return;
    // The callback can show message windows, whose event loops may let this dialog be destroyed;
    // the QPointer turns null in that case.
    QPointer<MalverinsChoiceDialog> self(this);
    auto entry = setup_.use(chosen.front());
    // No entry means the computer could not be used, and the dialog stays open for another choice.
    if (!self || !entry) return;
    // Stored before finish, as ask_malverins_choice takes the result from the dialog afterwards.
    chosen_ = std::move(entry);
    finish(true);
}

void MalverinsChoiceDialog::add_selected() {
    const std::vector<CuratedRow> chosen = _selected();
    // Unlike USE, all the selected rows are passed on and the form is not finished.
    if (chosen.empty() || !setup_.add) return;
    QPointer<MalverinsChoiceDialog> self(this);
    setup_.add(chosen);
    // Asks for the saved names again, so the lines show what was really saved, even if only part
    // of the selection was.
    if (self) refresh();
}

std::optional<EngineSpec> ask_malverins_choice(QWidget* parent, MalverinsChoiceSetup setup) {
    // CLOSE leaves the entry unset, so the caller receives nothing to start.
    return run_form<MalverinsChoiceDialog>([](const MalverinsChoiceDialog& dialog) { return dialog.chosen(); }, parent,
                                           std::move(setup));
}

}  // namespace kx
