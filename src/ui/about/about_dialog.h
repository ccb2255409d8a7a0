#pragma once
// ABOUT KELMORATHIX 3100: the version and build, the music credit, the IMPRESSUM text, and the keys
// THE STORY OF TREVA, READ FULL INTERVIEW, SUPPORT OLKAVENT CHESS and CLOSE. An article key closes the
// box and opens the article's reading window.
//
// User-interface thread only; `show_about` waits in a nested event loop.

#include <QDialog>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QTextEdit;

namespace kx {

class KeyCap;

inline constexpr std::string_view ABOUT_TITLE = "ABOUT KELMORATHIX 3100";
inline constexpr std::string_view SUPPORT_KEY = "SUPPORT OLKAVENT CHESS";

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // The support page is read from the settings at `settings_path`.
    AboutDialog(QWidget* parent, std::optional<std::filesystem::path> settings_path);

    [[nodiscard]] KeyCap* key(std::string_view caption) const;
    [[nodiscard]] QTextEdit* text_box() const { return text_; }
    // The article key that closed the box ("treva" or "interview"), if one did.
    [[nodiscard]] const std::string& chosen_article() const { return article_; }

private:
    void _open_article(std::string article);

    std::optional<std::filesystem::path> settings_path_;
    QTextEdit* text_ = nullptr;
    std::map<std::string, KeyCap*, std::less<>> keys_;
    std::string article_;
};

// The box, then the article chosen in it, if any.
void show_about(QWidget* window, const std::optional<std::filesystem::path>& settings_path);

}  // namespace kx
