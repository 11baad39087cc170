/*
 * Checks ParseJson: object, array, number, boolean, null and string values, escapes decoded to
 * UTF-8 and duplicate keys. It also checks that damaged text and nesting deeper than 200 levels
 * are refused with EVexilonError.
 */
#include "common/Json.h"

#include "common/Error.h"

#include <gtest/gtest.h>

TEST(Json, ReadsValuesMembersAndEscapes)
{
    // "a" appears twice, and Member gives the first one, the array.
    TJsonValue value = ParseJson(R"( {"a": [1, -2.5e3, true, null, "x\"\\\/\n\u00e4\ud83d\ude00\ud800"], "b": {}, "a": 0} )");
    ASSERT_EQ(value.Kind, TJsonValue::TKind::Object);
    const TJsonValue* a = value.Member("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->Items.size(), 5u);
    // Numbers keep their source text rather than a converted value.
    EXPECT_EQ(a->Items[1].Text, "-2.5e3");
    EXPECT_EQ(a->Items[2].Kind, TJsonValue::TKind::Boolean);
    EXPECT_EQ(a->Items[3].Kind, TJsonValue::TKind::Null);
    EXPECT_EQ(a->Items[4].Text, "x\"\\/\n\xC3\xA4\xF0\x9F\x98\x80\xEF\xBF\xBD");
    EXPECT_EQ(value.Member("b")->Kind, TJsonValue::TKind::Object);
    // StringMember gives an empty string for a member that is not a string.
    EXPECT_EQ(value.StringMember("a"), "");
}

TEST(Json, RefusesDamagedTextAndDeepNesting)
{
    for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "{a:1}", "\"open", "\"\\x\"", "\"\\u12\"", "01x", "-", "1.",
                             "[1] 2", "tru", "\"tab\there\"", "{\"a\":1,}"})
        EXPECT_THROW(ParseJson(text), EVexilonError) << text;
    // 200 nested arrays parse, 201 is one level too deep, and 100000 unclosed brackets are refused
    // as well.
    EXPECT_NO_THROW(ParseJson(std::string(200, '[') + std::string(200, ']')));
    EXPECT_THROW(ParseJson(std::string(201, '[') + std::string(201, ']')), EVexilonError);
    EXPECT_THROW(ParseJson(std::string(100000, '[')), EVexilonError);
}
