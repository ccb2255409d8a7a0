#include "core/base/command_line.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct FileArgumentCase {
    std::vector<std::string> arguments;
    std::optional<std::string> file;
};

const FileArgumentCase FILE_ARGUMENT_CASES[] = {
    {{}, std::nullopt},
    {{"game.pgn"}, "game.pgn"},
    {{"/home/a b/Partie ä.pgn"}, "/home/a b/Partie ä.pgn"},
    {{"--smoke-test", "--expect-eboard=0"}, std::nullopt},
    {{"--expect-eboard=1", "pos.fen"}, "pos.fen"},
    {{"first.pgn", "second.pgn"}, "first.pgn"},
    {{"-odd.pgn"}, std::nullopt},
    {{"--", "-odd.pgn"}, "-odd.pgn"},
    {{"--", "--"}, "--"},
    {{"", "game.pgn"}, "game.pgn"},
};

TEST(CommandLine, FileArgument) {
    for (const auto& c : FILE_ARGUMENT_CASES) {
        const auto file = file_argument(c.arguments);
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
        ASSERT_EQ(file.has_value(), c.file.has_value());
        if (file) {
            EXPECT_EQ(file->string(), *c.file);
        }
    }
}

}  // namespace
}  // namespace kx
