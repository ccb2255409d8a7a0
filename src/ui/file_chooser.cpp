/*
 * Turns a FileQuestion into a modal Qt dialog and hands back the first selected entry as a path.
 */
#include "ui/file_chooser.h"

#include <QFileDialog>

#include "platform/file_names.h"
#include "render/qt_text.h"

namespace kx {

std::string all_files_filter() { return std::string("All files (") + all_files_pattern() + ")"; }

std::optional<std::filesystem::path> ask_file(QWidget* parent, const FileQuestion& question) {
    QFileDialog dialog(parent, qstring(question.title), {}, qstring(question.filters));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Tested in this order, so a folder question gets Directory even when save is set too; a plain
    // open question accepts only a file that exists.
    dialog.setFileMode(question.folder ? QFileDialog::Directory
                       : question.save ? QFileDialog::AnyFile
                                       : QFileDialog::ExistingFile);
    if (question.folder) dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!question.start_in.empty()) dialog.setDirectory(qstring(question.start_in.string()));
    if (!question.default_suffix.empty()) dialog.setDefaultSuffix(qstring(question.default_suffix));
    // Off Windows engine files carry no extension, so every file is offered first.
    if (!question.save && !question.folder && !executable_suffix()[0]) dialog.selectNameFilter(qstring(all_files_filter()));
    // Blocks until the dialog closes. An accepted dialog with nothing selected counts as
    // cancelled, which keeps front() below from running on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace kx
