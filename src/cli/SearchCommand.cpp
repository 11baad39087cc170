/*
 * Searches icon libraries for a keyword and prints each match as a list line. -c and -s become
 * flag masks of a TIconSearchRequest, and -o names a library to save the matches to. The operands
 * after the keyword name the libraries; with none, the whole library tree is searched. A
 * TIconBatch runs the filter and hands each library's result to a callback that prints, reports
 * and collects.
 */
#include "cli/Commands.h"

#include "cli/CommandArguments.h"
#include "cli/ProgressLine.h"
#include "common/Error.h"
#include "library/QVIcl.h"
#include "organise/LibraryTree.h"
#include "tools/IconSearch.h"

#include <algorithm>
#include <iterator>

namespace {
// Comma-separated values, each one of the choices (a number from the table or the
// word given) and none other; the flags of the choices, from flag 0x02 up.
bool ReadChoices(std::string_view text, std::span<const int> numbers, std::string_view word, int& flags)
{
    // Each choice sets one bit, starting at 0x02 for the first table entry: the third entry sets 2
    // << 2 = 0x08. The word sets the bit just past the table, which is 2 << n for a table of n
    // entries.
    flags = 0;
    for (std::size_t start = 0;;) {
        // find gives npos after the last comma, and min turns that into the end of the text.
        std::size_t end = std::min(text.find(',', start), text.size());
        std::string_view item = text.substr(start, end - start);
        int value = 0;
        if (!word.empty() && item == word) {
            flags |= 2 << numbers.size();
        } else {
            // An item that is not a number from 1 to 1024 found in the table rejects the whole
            // value.
            if (!ReadNumber(item, 1, 1024, value))
                return false;
            auto found = std::ranges::find(numbers, value);
            if (found == numbers.end())
                return false;
            flags |= 2 << (found - numbers.begin());
        }
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

// Every library of the library tree, in tree order. Loading may take in older lists
// and delete them; the tree is then saved so that what they held is kept.
std::vector<std::filesystem::path> TreeLibraries(const TConsole& console)
{
    TLibraryTree tree{TProgramHome()};
    // Save runs only after a successful Load; a failed save is reported, but the libraries are
    // still listed.
    if (tree.Load() && !tree.Save())
        console.Err << "vxicon: " << tree.Home().LibraryListFile().string() << ": " << tree.LastError << '\n';
    std::vector<std::filesystem::path> libraries;
    tree.ListLibraries(libraries);
    return libraries;
}
}

int RunSearch(const std::vector<std::string>& arguments, const TConsole& console)
{
    TArguments split;
    if (!ReadArguments(arguments, console, {"-c", "-s", "-o"}, {}, 1, "no keyword given", split))
        return kExitUsage;
    TIconSearchRequest request;
    std::filesystem::path output;
    for (const auto& [option, value] : split.Options) {
        int flags = 0;
        if (option == "-c") {
            if (!ReadChoices(value, kSearchBitCounts, {}, flags))
                return UsageError(console, "-c needs bit counts such as 8,32 (1, 4, 8, 15, 16, 24, 32)");
            request.Colors = std::uint8_t(flags);
        } else if (option == "-s") {
            if (!ReadChoices(value, kSearchSizes, "other", flags))
                return UsageError(console, "-s needs sizes such as 16,48,other (16, 24, 32, 48, 64, 80, 96, 128, other)");
            request.Sizes = std::uint16_t(flags);
        } else {
            output = value;
        }
    }
    request.Keyword = split.Operands.front();
    if (IsBlank(request.Keyword))
        return UsageError(console, "the keyword is blank");
    const bool named = split.Operands.size() > 1;
    std::vector<std::filesystem::path> libraries(split.Operands.begin() + 1, split.Operands.end());
    if (!named)
        libraries = TreeLibraries(console);

    int status = kExitDone;
    TQVIconList found;
    TProgressLine progress(console, "search");
    TIconBatch batch(libraries, IconSearchFilter(request));
    std::string error;
    // An exception thrown during the batch becomes error text and exit status 1; a failure within
    // one library arrives instead as step.Failure.
    bool ran = CatchAtEdge(error, [&] { batch.Run([&](TIconBatchStep& step) {
        progress.Show(std::size_t(step.Counts.Files), libraries.size());
        // Libraries of the tree that cannot be read are passed over, as in the window.
        if (!step.Failure.empty() && named) {
            progress.Erase();
            console.Err << "vxicon: " << step.File.string() << ": " << step.Failure << '\n';
            status = kExitFailed;
        }
        // The progress line is erased before any match is printed, so the match lines start clean.
        if (step.Icons.Count() > 0)
            progress.Erase();
        for (int i = 0; i < step.Icons.Count(); ++i)
            WriteIconLine(console.Out, step.File.string(), step.Kept[std::size_t(i)], *step.Icons.Items(i));
        if (!output.empty())
            found.MoveAppend(step.Icons);
    }); });
    progress.Erase();
    if (!ran) {
        console.Err << "vxicon: " << error << '\n';
        return kExitFailed;
    }
    if (!output.empty()) {
        TQVIcl writer;
        if (!writer.SaveToFile(output, found)) {
            console.Err << "vxicon: " << output.string() << ": " << writer.LastError << '\n';
            return kExitFailed;
        }
    }
    return status;
}
