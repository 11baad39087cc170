#pragma once
// Reading a command's arguments: options apart from operands, and the values of options.
#include "cli/Commands.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TArguments {
    // In the order given; a flag's value is empty.
    std::vector<std::pair<std::string, std::string>> Options;
    std::vector<std::string> Operands;
};

// Options may stand anywhere before "--": the names in withValue take the next
// argument as their value, the names in flags none. "-" alone is an operand. An
// unknown option or one without its value answers false with the reason.
bool SplitArguments(const std::vector<std::string>& arguments, std::initializer_list<std::string_view> withValue,
                    std::initializer_list<std::string_view> flags, TArguments& split, std::string& reason);

// SplitArguments that wants at least minimumOperands operands; otherwise prints the
// reason (for too few: missing) as a usage error and answers false.
bool ReadArguments(const std::vector<std::string>& arguments, const TConsole& console,
                   std::initializer_list<std::string_view> withValue, std::initializer_list<std::string_view> flags,
                   std::size_t minimumOperands, std::string_view missing, TArguments& split);

// A whole number from low to high, nothing else in the text.
bool ReadNumber(std::string_view text, int low, int high, int& value);
// "WxH", each from 1 to 1024.
bool ReadSize(std::string_view text, int& width, int& height);
// Numbers from low to high separated by commas, at least one.
bool ReadNumberList(std::string_view text, int low, int high, std::vector<int>& values);
