// Emulator batch files run on a system without cmd: their program line, read as cmd reads it.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/batch_launch.h"
#include "support/temp_folder.h"

namespace kx {
namespace batch_launch_test {

namespace fs = std::filesystem;

const fs::path BATCH = "/games/kx/messchess/milano.bat";
const fs::path RUNS_IN = "/games/kx/messchess";

struct Readable {
    const char* case_name;
    const char* text;
    const char* program;
    std::vector<std::string> arguments;
    const char* folder;
};

const Readable READABLE[] = {
    {"our user batch file, CR LF",
     "@echo off\r\ncd /D \"\\cb\\MessChess\"\r\n\"/cb/MessChess/MessChess.exe\" milano -video none "
     "-pluginspath \"/cb/MessChess/plugins;/kx/mame_plugin\" -plugin chessengine,kelmorathix\r\n",
     "/cb/MessChess/MessChess.exe",
     {"milano", "-video", "none", "-pluginspath", "/cb/MessChess/plugins;/kx/mame_plugin", "-plugin",
      "chessengine,kelmorathix"},
     "/cb/MessChess"},
    {"the edition's form with %~dp0 in any case",
     "@echo off\r\ncd /D \"%~dp0MessChess\"\r\n\"%~DP0MessChess\\MessChess.exe\" glasgow -nowc\r\n",
     "/games/kx/messchess/MessChess/MessChess.exe",
     {"glasgow", "-nowc"},
     "/games/kx/messchess/MessChess"},
    {"LF only, blanks and comments, a relative program",
     "  @ECHO OFF\n\nrem the Milano\n:: still the Milano\nCD /d \"/cb dir/MessChess\"\n\"MessChess.exe\"  \"\"  x\"y "
     "z\"\n",
     "/cb dir/MessChess/MessChess.exe",
     {"", "xy z"},
     "/cb dir/MessChess"},
    {"no cd: the folder it runs in; %% is one %",
     "\"/bin/tool\" 100%%\n",
     "/bin/tool",
     {"100%"},
     "/games/kx/messchess"},
    {"quoted metacharacters are text",
     "\"/bin/tool\" \"a&b|c<d>e^f\"\n",
     "/bin/tool",
     {"a&b|c<d>e^f"},
     "/games/kx/messchess"},
};

TEST(BatchLaunch, ReadsTheProgramLineAsCmdWould) {
    for (const Readable& row : READABLE) {
        SCOPED_TRACE(row.case_name);
        const ProgramLine line = parse_batch_launch(row.text, BATCH, RUNS_IN);
        EXPECT_EQ(line.program, fs::path(row.program));
        EXPECT_EQ(line.arguments, row.arguments);
        EXPECT_EQ(line.working_directory, fs::path(row.folder));
    }
}

struct Refused {
    const char* text;
    const char* why;
};

const Refused REFUSED[] = {
    {"@echo off\r\n\"/bin/tool\" a & del x\r\n", "line 2 holds & outside quotes"},
    {"\"/bin/tool\" a | more\n", "holds | outside quotes"},
    {"\"/bin/tool\" > out.txt\n", "holds > outside quotes"},
    {"\"/bin/tool\" %USERPROFILE%\n", "uses a variable (%)"},
    {"\"/bin/tool\" \"open\n", "never closed"},
    {"start \"\" /bin/tool\n", "line 1 is a command that only cmd can run: start"},
    {"/bin/tool milano\n", "is a command that only cmd can run"},
    {"\"/bin/tool\"\n\"/bin/other\"\n", "line 2 follows the program line"},
    {"@echo off\r\ncd /D \"/a\"\r\n", "no program line"},
    {"\"C:\\MessChess\\MessChess.exe\" milano\r\n", "Windows drive C:"},
    {"cd /D \"/a\" \"/b\"\n\"/bin/tool\"\n", "changes to a folder"},
    {"\"\" x\n", "names no program"},
};

TEST(BatchLaunch, RefusesWhatOnlyCmdCouldRun) {
    for (const Refused& row : REFUSED) {
        SCOPED_TRACE(row.text);
        try {
            (void)parse_batch_launch(row.text, BATCH, RUNS_IN);
            ADD_FAILURE() << "not refused";
        } catch (const BatchRefused& refusal) {
            EXPECT_NE(std::string(refusal.what()).find(row.why), std::string::npos) << refusal.what();
        }
    }
}

TEST(BatchLaunch, KnowsBatchFilesByTheirSuffix) {
    EXPECT_TRUE(is_batch_file("a/milano.BAT"));
    EXPECT_TRUE(is_batch_file("milano.cmd"));
    EXPECT_FALSE(is_batch_file("milano.bat.txt"));
    EXPECT_FALSE(is_batch_file("stockfish"));
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(BatchLaunch, RunsTheProgramLineAndKeepsScriptsAsTheyAre) {
    const testing::TempFolder temp;
    const fs::path ours = temp.path() / "echo.bat";
    write(ours, "@echo off\r\ncd /D \"%~dp0\"\r\n\"/bin/echo\" \"two words\" x\r\n");
    const ProgramLine line = launch_line({ours, temp.path(), {}});
    EXPECT_EQ(line.program, "/bin/echo");
    EXPECT_EQ(line.arguments, (std::vector<std::string>{"two words", "x"}));

    auto process = Process::start({ours, temp.path(), program_environment()});
    std::string output;
    char buffer[256];
    while (const std::size_t got = process->read(ProcessStream::output, buffer, sizeof buffer))
        output.append(buffer, got);
    EXPECT_EQ(output, "two words x\n");

    const fs::path script = temp.path() / "script.bat";
    write(script, "#!/bin/sh\necho a & echo b\n");
    EXPECT_EQ(launch_line({script, temp.path(), {}}).program, script) << "a script of this system runs as it is";
    EXPECT_TRUE(launch_line({script, temp.path(), {}}).arguments.empty());

    const fs::path refused = temp.path() / "refused.cmd";
    write(refused, "\"/bin/echo\" a & echo b\r\n");
    try {
        (void)Process::start({refused, temp.path(), program_environment()});
        ADD_FAILURE() << "started";
    } catch (const BatchRefused& refusal) {
        EXPECT_NE(std::string(refusal.what()).find("Cannot start refused.cmd without cmd: line 1 holds &"),
                  std::string::npos)
            << refusal.what();
    }
}

}  // namespace batch_launch_test
}  // namespace kx
