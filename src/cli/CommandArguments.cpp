/*
 * Splits a command's arguments into options and operands, using the option names each command
 * passes in, and reads numbers, sizes and number lists from option values. The Take helpers
 * consume text from the front of a string_view. The Read functions chain them and then demand that
 * the view be empty, so trailing text is rejected.
 */
#include "cli/CommandArguments.h"

#include <algorithm>
#include <charconv>

namespace {
bool Contains(std::initializer_list<std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads a number at the front of text and drops it from there.
bool TakeNumber(std::string_view& text, int low, int high, int& value)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no spaces or '+'. The text is shortened only on success, though value may
    // already hold a number outside the range. For "16x", value becomes 16 and "x" remains.
    if (error != std::errc() || end == text.data() || value < low || value > high)
        return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

bool TakeSeparator(std::string_view& text, char separator)
{
    if (!text.starts_with(separator))
        return false;
    text.remove_prefix(1);
    return true;
}
}

bool SplitArguments(const std::vector<std::string>& arguments, std::initializer_list<std::string_view> withValue,
                    std::initializer_list<std::string_view> flags, TArguments& split, std::string& reason)
{
    split = {};
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--") {
            split.Operands.insert(split.Operands.end(), arguments.begin() + std::ptrdiff_t(at) + 1, arguments.end());
            break;
        }
        // An argument shorter than two characters, or not led by '-', is an operand, so "-" alone
        // is one. Flags are checked before withValue, so a name in both counts as a flag.
        if (argument.size() < 2 || argument[0] != '-') {
            split.Operands.push_back(argument);
        } else if (Contains(flags, argument)) {
            split.Options.emplace_back(argument, "");
        } else if (!Contains(withValue, argument)) {
            reason = "unknown option '" + argument + "'";
            return false;
        } else if (at + 1 == arguments.size()) {
            reason = argument + " needs a value";
            return false;
        } else {
            // The next argument is the value even if it starts with '-': "-o -x" gives -o the
            // value "-x".
            split.Options.emplace_back(argument, arguments[++at]);
        }
    }
    return true;
}

bool ReadArguments(const std::vector<std::string>& arguments, const TConsole& console,
                   std::initializer_list<std::string_view> withValue, std::initializer_list<std::string_view> flags,
                   std::size_t minimumOperands, std::string_view missing, TArguments& split)
{
    std::string reason;
    if (!SplitArguments(arguments, withValue, flags, split, reason))
        return UsageError(console, reason), false;
    if (split.Operands.size() < minimumOperands)
        return UsageError(console, std::string(missing)), false;
    return true;
}

bool ReadNumber(std::string_view text, int low, int high, int& value)
{
    return TakeNumber(text, low, high, value) && text.empty();
}

bool ReadSize(std::string_view text, int& width, int& height)
{
    // For "48x32", width is 48 and height 32; "48x" and "0x16" fail.
    return TakeNumber(text, 1, 1024, width) && TakeSeparator(text, 'x') && TakeNumber(text, 1, 1024, height) &&
           text.empty();
}

bool ReadNumberList(std::string_view text, int low, int high, std::vector<int>& values)
{
    values.clear();
    do {
        int value = 0;
        if (!TakeNumber(text, low, high, value))
            return false;
        values.push_back(value);
    } while (TakeSeparator(text, ','));
    // A trailing comma, as in "16,32,", fails on the empty number. On failure, values keeps the
    // numbers read so far, and duplicates are kept.
    return text.empty();
}
