#include "ui/match/saved_engine_chooser.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QListWidget>
#include <algorithm>
#include <filesystem>

#include "render/palette.h"

namespace kx {

namespace {

constexpr const char* CHOOSER_TITLE = "SAVED ENGINES";
constexpr int LIST_CHARS = 44;
constexpr int MIN_LIST_LINES = 3;
constexpr int MAX_LIST_LINES = 10;

std::string _line(const EngineSpec& spec) {
    return label(spec) + "   (" + std::filesystem::path(spec.path).filename().string() + ")";
}

}  // namespace

SavedEngineChooser::SavedEngineChooser(QWidget* parent, const std::string& side, std::vector<EngineSpec> saved)
    : ConsoleForm(parent, CHOOSER_TITLE, "SAVED ENGINE FOR " + side), saved_(std::move(saved)) {
    list_ = new QListWidget(panel());
    list_->setStyleSheet(QString::fromStdString("QListWidget { background: " + colours().VFD_BACKGROUND +
                                                "; color: " + colours().IVORY + "; font-family: 'Lucida Console'; }"));
    for (const EngineSpec& spec : saved_) list_->addItem(QString::fromStdString(_line(spec)));
    if (list_->count() > 0) list_->setCurrentRow(0);
    const QFontMetrics metrics(list_->font());
    const int lines = std::clamp(static_cast<int>(saved_.size()), MIN_LIST_LINES, MAX_LIST_LINES);
    list_->setFixedSize(metrics.horizontalAdvance(QString(LIST_CHARS, 'M')), metrics.lineSpacing() * lines + 8);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { use_selected(); });
    rows()->addWidget(list_, 0, 0);
    add_key("USE", [this] { use_selected(); }, true);
    add_key("CANCEL", [this] { finish(false); });
    present();
}

void SavedEngineChooser::use_selected() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(saved_.size())) return;
    chosen_ = saved_[static_cast<std::size_t>(row)];
    finish(true);
}

std::optional<EngineSpec> ask_saved_engine(QWidget* parent, const std::string& side, std::vector<EngineSpec> saved) {
    return run_form<SavedEngineChooser>([](const SavedEngineChooser& chooser) { return chooser.chosen(); }, parent,
                                        side, std::move(saved));
}

}  // namespace kx
