#include "core/console/smoke_test.h"

#include "core/base/file_checks.h"
#include "core/museum/articles.h"

namespace kx {

namespace {

constexpr const char* LICENCE_FILE = "KELMORATHIX_BETA_LICENSE.txt";

std::string _list_text(const std::vector<std::string>& items) {
    std::string text = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) text += ", ";
        text += "'" + items[i] + "'";
    }
    return text + "]";
}

const char* _truth(bool value) { return value ? "True" : "False"; }

}  // namespace

std::vector<std::filesystem::path> required_data_files(const std::filesystem::path& data_folder) {
    std::vector<std::filesystem::path> files;
    for (const ArticleFile& article : ARTICLE_FILES)
        files.push_back(data_folder / std::filesystem::path(std::u8string(article.file.begin(), article.file.end())));
    files.push_back(data_folder / std::filesystem::path(PORTRAIT_FILE));
    files.push_back(data_folder / LICENCE_FILE);
    return files;
}

SmokeTestFindings smoke_test_findings(const std::vector<std::filesystem::path>& required_files,
                                      const std::vector<std::filesystem::path>& engines,
                                      const std::function<bool(const std::filesystem::path&)>& validate,
                                      const std::vector<std::string>& arguments, bool eboard_available) {
    SmokeTestFindings findings;
    for (const auto& engine : engines) {
        if (!regular_file_exists(engine)) findings.missing.push_back(engine.string());
    }
    for (const auto& file : required_files) {
        if (!regular_file_exists(file)) findings.missing.push_back(file.string());
    }
    for (const auto& engine : engines) {
        if (!validate(engine)) findings.invalid.push_back(engine.string());
    }
    for (const std::string& argument : arguments) {
        if (argument.rfind(EXPECT_EBOARD_PREFIX, 0) != 0) continue;
        const std::string expectation = argument.substr(argument.find('=') + 1);
        if ((expectation == "1") != eboard_available)
            findings.missing.push_back("electronic board module: expected " + expectation + ", available " +
                                       _truth(eboard_available));
        break;
    }
    return findings;
}

std::string smoke_test_log_line(const SmokeTestFindings& findings,
                                const std::optional<std::filesystem::path>& bundle_folder, bool eboard_available) {
    return "smoke test: missing=" + _list_text(findings.missing) + " invalid=" + _list_text(findings.invalid) +
           " bundle=" + (bundle_folder ? bundle_folder->string() : std::string("None")) +
           " eboard=" + _truth(eboard_available);
}

}  // namespace kx
