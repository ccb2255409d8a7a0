#pragma once
// The reading window of an article ("treva" or "interview"): a magazine masthead (for the interview
// with the interviewee and the portrait), a gold rule and the article's Markdown set as title,
// subtitles, questions and body text, with RETURN TO GAME. A file that cannot be read gives the box
// "ARTICLE NOT FOUND" and no window.
//
// User-interface thread only; `show_article_dialog` waits in a nested event loop.

#include <QDialog>
#include <filesystem>
#include <string>
#include <string_view>

class QLabel;
class QTextEdit;

namespace kx {

class KeyCap;

inline constexpr std::string_view ARTICLE_NOT_FOUND_TITLE = "ARTICLE NOT FOUND";
inline constexpr std::string_view RETURN_KEY = "RETURN TO GAME";

class ArticleDialog : public QDialog {
    Q_OBJECT
public:
    // `markdown` is the article's text; the portrait is read from `data_folder` for the interview.
    ArticleDialog(QWidget* parent, std::string_view article, std::string_view markdown,
                  const std::filesystem::path& data_folder);

    [[nodiscard]] QTextEdit* reading_area() const { return text_; }
    [[nodiscard]] QLabel* portrait() const { return portrait_; }
    [[nodiscard]] KeyCap* return_key() const { return return_key_; }

private:
    QTextEdit* text_ = nullptr;
    QLabel* portrait_ = nullptr;
    KeyCap* return_key_ = nullptr;
};

// Reads the article from `data_folder` and shows it until RETURN TO GAME or the close button; false
// (after the error box) when the file cannot be read.
bool show_article_dialog(QWidget* window, std::string_view article, const std::filesystem::path& data_folder = {});

}  // namespace kx
