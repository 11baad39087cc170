/*
 * Checks rules every vxicon command keeps: the version line, the general help and each command's
 * own help, the exact form of usage errors with status 2, and "--" ending the options. It also
 * covers when the progress line draws and erases itself, and that the manual page renders without
 * warnings and shows every usage line. UsageLine builds "vxicon NAME USAGE" from an entry of
 * CommandTable, and the help, error and manual checks all compare against it. OutputOf runs a
 * shell line through popen and collects its standard output.
 */
#include "cli/VxiconRun.h"

#include "TestSupport.h"
#include "cli/ProgressLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace {
std::string UsageLine(const TCommand& command)
{
    // An empty Usage adds nothing, so no space trails the name.
    return "vxicon " + std::string(command.Name) + (command.Usage.empty() ? "" : " " + std::string(command.Usage));
}

// The output of a shell command line, empty when it cannot run.
std::string OutputOf(const std::string& commandLine)
{
    std::string output;
    // When popen fails, the empty string is returned; reading stops when fread gives 0 at the end
    // of the output.
    if (FILE* pipe = popen(commandLine.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t read = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, read);
        pclose(pipe);
    }
    return output;
}
}

TEST(VxiconConventions, VersionComesFromTheProject)
{
    TVxiconResult version = Vxicon({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("vxicon (Vexilon Pro) ") + VEXILON_VERSION + "\n");
    // Whatever VEXILON_VERSION holds, it must be three dot-separated numbers.
    EXPECT_TRUE(std::regex_match(version.Out, std::regex("vxicon \\(Vexilon Pro\\) [0-9]+\\.[0-9]+\\.[0-9]+\n")));
    EXPECT_EQ(version.Err, "");
}

TEST(VxiconConventions, HelpListsEveryCommandAndEachCommandHasItsOwn)
{
    TVxiconResult help = Vxicon({"--help"});
    EXPECT_EQ(help.Status, 0);
    for (const TCommand& command : CommandTable()) {
        // For each command, the general help must have a line of two spaces, the name, one or more
        // spaces and the summary.
        EXPECT_TRUE(std::regex_search(help.Out, std::regex("\n  " + std::string(command.Name) + " +" +
                                                           std::string(command.Summary) + "\n")))
            << command.Name;
        // Three ways to ask for a command's help: the option after the name, the help command, and
        // --help after a file argument, which still wins over running the command.
        for (const std::vector<std::string>& asked : std::vector<std::vector<std::string>>{
                 {std::string(command.Name), "--help"}, {"help", std::string(command.Name)},
                 {std::string(command.Name), "a.ico", "--help"}}) {
            TVxiconResult own = Vxicon(asked);
            EXPECT_EQ(own.Status, 0);
            // A starts-with check: the usage line, a blank line, then the command's help text, all
            // on standard output.
            EXPECT_EQ(own.Out.rfind("Usage: " + UsageLine(command) + "\n\n" + std::string(command.Help) + "\n", 0), 0u)
                << own.Out;
            EXPECT_EQ(own.Err, "");
        }
    }
}

TEST(VxiconConventions, UsageErrorsGiveTheReasonAndAOneLineHint)
{
    const struct {
        std::vector<std::string> arguments;
        std::string reason, command;
    } cases[] = {
        {{}, "no command given", ""},
        {{"bogus", "a.ico"}, "unknown command 'bogus'", ""},
        {{"info"}, "no file given", "info"},
        {{"list", "-x", "a.ico"}, "unknown option '-x'", "list"},
        {{"extract", "-s", "48", "a.ico"}, "-s needs a size such as 48x48", "extract"},
        {{"extract", "-f", "xyz", "a.ico"}, "no exporter for 'xyz'", "extract"},
        {{"extract", "a.ico", "-o"}, "-o needs a value", "extract"},
        {{"pack", "out.icl"}, "pack needs a library and at least one file", "pack"},
        {{"gallery", "--cols", "0", "a.ico"}, "--cols needs a number from 1 to 32", "gallery"},
        {{"formats", "a.ico"}, "formats takes no arguments", "formats"},
    };
    for (const auto& [arguments, reason, name] : cases) {
        TVxiconResult refused = Vxicon(arguments);
        EXPECT_EQ(refused.Status, 2) << testing::PrintToString(arguments);
        // An empty command name means the general hint; otherwise the hint shows that command's
        // usage and points to its own --help.
        std::string hint = name.empty() ? "usage: vxicon COMMAND [ARGUMENTS]\nTry 'vxicon --help' for more.\n"
                                        : "usage: " + UsageLine(*FindCommand(name)) + "\nTry 'vxicon " + name +
                                              " --help' for more.\n";
        // Standard error holds exactly the reason after "vxicon: " followed by the two hint lines,
        // and standard output stays empty.
        EXPECT_EQ(refused.Err, "vxicon: " + reason + "\n" + hint);
        EXPECT_EQ(refused.Out, "");
    }
}

TEST(VxiconConventions, DoubleDashEndsTheOptions)
{
    TTempDir dir;
    // Files named like options, one of them literally "--help", sit in the folder, so the run
    // passes only if "--" makes them file names.
    WriteFileBytes(dir / "-x.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    WriteFileBytes(dir / "--help", MakeIconFile({MakeBmpPage(32, 32, 8)}));
    const std::filesystem::path was = std::filesystem::current_path();
    // The working folder is switched so the names can be given bare, and restored right after the
    // run so later tests are unaffected.
    std::filesystem::current_path(dir.Path());
    TVxiconResult listed = Vxicon({"list", "--", "-x.ico", "--help"});
    std::filesystem::current_path(was);
    EXPECT_EQ(listed.Status, 0) << listed.Err;
    // Icon names come from the file name without its extension, so -x.ico lists as -x.
    EXPECT_EQ(listed.Out, "-x.ico\t0\t-x\t16x16x4\n--help\t0\t--help\t32x32x8\n");
}

TEST(VxiconConventions, ProgressLineShowsOnATerminalAfterASecondAndErasesItself)
{
    using namespace std::chrono;
    // A default time point is the clock's epoch; the clock is the lambda, so the test moves time
    // by hand.
    const steady_clock::time_point start;
    for (bool terminal : {true, false}) {
        std::ostringstream out, err;
        steady_clock::time_point now = start;
        {
            // The streams and the terminal flag go in together; with the flag false nothing is
            // ever drawn.
            TProgressLine progress({out, err, terminal}, "extract", [&] { return now; });
            progress.Show(0, 10);
            now += milliseconds(900);
            progress.Show(4, 10);
            EXPECT_EQ(err.str(), "") << "quiet in the first second";
            now += milliseconds(200);
            // At 1100 ms, past the first second, step 5 of 10 is drawn as "5/10 (50%)"; 6 at 1110
            // ms is skipped, and 10 at 1120 ms shows anyway.
            progress.Show(5, 10);
            now += milliseconds(10);
            progress.Show(6, 10); // too soon to redraw
            now += milliseconds(10);
            progress.Show(10, 10); // the last step always shows
        }
        // Leaving the block erases the line with a return, 20 spaces (the length of "extract 10/10
        // (100%)") and another return.
        EXPECT_EQ(err.str(), terminal ? "\rextract 5/10 (50%)\rextract 10/10 (100%)\r" + std::string(20, ' ') + "\r"
                                      : "");
        EXPECT_EQ(out.str(), "");
    }
    // A walk does not know its total: the count alone, redrawn at most every tenth of a second.
    std::ostringstream out, err;
    // The walk is created at 2 s and first shown at 4 s, past its first second, so 7 is drawn at
    // once; 8 at the same instant is too soon, and 9 is drawn 200 ms later.
    steady_clock::time_point now = start + seconds(2);
    TProgressLine walk({out, err, true}, "extract", [&] { return now; });
    now += seconds(2);
    walk.Show(7, 0);
    walk.Show(8, 0);
    now += milliseconds(200);
    walk.Show(9, 0);
    // The walk is still alive here, so no erasing appears in the text yet.
    EXPECT_EQ(err.str(), "\rextract 7\rextract 9");
}

TEST(VxiconConventions, ManualPageRendersCleanlyAndShowsEveryCommand)
{
    if (OutputOf("command -v groff").empty())
        GTEST_SKIP() << "groff is not installed";
    const std::string page = VEXILON_MANUAL_PAGE;
    // -ww turns on all warnings, -z drops the rendered output and stderr is merged, so any warning
    // makes the text non-empty.
    EXPECT_EQ(OutputOf("groff -man -Tutf8 -ww -z '" + page + "' 2>&1"), "");
    // Plain ASCII output with a 250-character line, so each usage line stays whole and can be
    // found as text.
    std::string text = OutputOf("groff -man -Tascii -P-bcou -rLL=250n '" + page + "' 2>/dev/null");
    for (const TCommand& command : CommandTable())
        EXPECT_NE(text.find("   " + UsageLine(command) + "\n"), std::string::npos) << command.Name;
}
