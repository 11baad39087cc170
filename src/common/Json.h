#pragma once
// A JSON text read into a tree of values, for the few settings files of other programs
// the core reads.
#include <string>
#include <string_view>
#include <vector>

struct TJsonMember;

struct TJsonValue {
    enum class TKind { Null, Boolean, Number, String, Array, Object };
    TKind Kind = TKind::Null;
    // A string's value (UTF-8), a number's text, "true" or "false".
    std::string Text;
    std::vector<TJsonValue> Items;
    std::vector<TJsonMember> Members;

    // The first member of that name; none when absent or this is no object.
    const TJsonValue* Member(std::string_view name) const;
    // The member's string value; empty when it is absent or no string.
    std::string StringMember(std::string_view name) const;
};

// Throws EVexilonError on text that is not one JSON value, and on arrays and objects
// nested deeper than maxDepth.
struct TJsonMember {
    std::string Name;
    TJsonValue Value;
};

TJsonValue ParseJson(std::string_view text, int maxDepth = 200);
