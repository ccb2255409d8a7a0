// The parameter file the tuner writes and the engine compiles: every weight survives a write and a
// read, the committed file is what the writer makes of the engine's values, and a damaged file is
// refused with the term at fault.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/chess/pgn_reader.h"
#include "engines/quellon/evaluation_parameters.h"
#include "tools/quellon_tuner/parameter_file.h"
#include "tools/quellon_tuner/weight_terms.h"

namespace kx::quellon::tuner {
namespace {

const std::string COMMITTED_FILE = std::string(KX_SOURCE_ROOT) + "/engines/quellon/evaluation_parameters.h";

TEST(WeightTerms, CoverEveryWeightOnceInDeclarationOrder) {
    EvaluationWeights weights{};
    const int* expected = reinterpret_cast<const int*>(&weights);
    std::set<std::string_view> names;
    for (const WeightTerm& term : weight_terms(weights)) {
        EXPECT_EQ(term.values, expected) << term.name;
        EXPECT_TRUE(names.insert(term.name).second) << term.name;
        expected += term.count;
    }
    EXPECT_EQ(reinterpret_cast<const char*>(expected), reinterpret_cast<const char*>(&weights) + sizeof weights);
}

TEST(ParameterFile, EveryValueSurvivesAWriteAndARead) {
    EvaluationWeights weights = EVALUATION_PARAMETERS;
    int n = 0;
    // Distinct values, negative ones among them, so that a value read into the wrong place shows.
    for (const WeightTerm& term : weight_terms(weights))
        for (int i = 0; i < term.count; ++i) term.values[i] = (n++ * 37) % 1001 - 500;
    const auto read = read_parameter_file(write_parameter_file(weights, "a note\nof two lines"));
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(*read.value == weights);
}

TEST(ParameterFile, CommittedFileIsTheWritersTextOfTheEngineValues) {
    const std::string text = chess::read_text_file(COMMITTED_FILE);
    const auto read = read_parameter_file(text);
    ASSERT_TRUE(read) << read.error;
    EXPECT_TRUE(*read.value == EVALUATION_PARAMETERS);
    // The note is the comment block after the three fixed header lines.
    std::istringstream lines(text);
    std::string line, note;
    for (int i = 0; i < 3; ++i) std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("// ", 0) == 0) note += (note.empty() ? "" : "\n") + line.substr(3);
    EXPECT_EQ(write_parameter_file(EVALUATION_PARAMETERS, note), text);
}

TEST(ParameterFile, DamagedFilesAreRefusedNamingTheTerm) {
    const std::string good = write_parameter_file(EVALUATION_PARAMETERS, "note");
    const std::regex tempo_line(R"(    \.tempo = \{-?\d+, -?\d+\},)");
    ASSERT_TRUE(std::regex_search(good, tempo_line));
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"term missing", std::regex_replace(good, tempo_line, ""), "No value for tempo"},
        {"value missing", std::regex_replace(good, tempo_line, "    .tempo = {12},"), "tempo"},
        {"value too many", std::regex_replace(good, tempo_line, "    .tempo = {12, 4, 5},"),
         "More values than 2 for tempo"},
        {"not a number", std::regex_replace(good, tempo_line, "    .tempo = {12, x},"), "tempo"},
        {"cut short", good.substr(0, good.find(".tempo") + 12), "tempo"},
        {"empty", "", "No EVALUATION_PARAMETERS"},
    };
    for (const Case& c : cases) {
        const auto read = read_parameter_file(c.text);
        EXPECT_FALSE(read) << c.what;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.what << ": " << read.error;
    }
}

}  // namespace
}  // namespace kx::quellon::tuner
