/*
 * A recursive-descent parser turns JSON text into a TJsonValue tree. ParseJson builds a
 * TJsonParser over the text and calls Document, which reads one value and then demands that only
 * white space follows. Value looks at the next non-blank character and branches to objects,
 * arrays, strings, literals or numbers. All methods advance the single cursor at_, and any error
 * throws EVexilonError through Bad. Numbers keep their text, and strings are decoded to UTF-8.
 */
#include "common/Json.h"

#include "common/Error.h"

namespace {
class TJsonParser {
public:
    TJsonParser(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    TJsonValue Document()
    {
        TJsonValue value = Value(0);
        SkipBlanks();
        if (at_ != text_.size())
            Bad();
        return value;
    }

private:
    [[noreturn]] void Bad() const { Fail("Not a valid JSON text."); }

    void SkipBlanks()
    {
        // Only the four JSON white-space characters count as blanks.
        while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
            ++at_;
    }

    char Peek()
    {
        SkipBlanks();
        // '\0' marks the end of the text; it equals no expected character, so callers reach Bad.
        return at_ < text_.size() ? text_[at_] : '\0';
    }

    void Expect(char c)
    {
        if (Peek() != c)
            Bad();
        ++at_;
    }

    // Skips no blanks itself; Value's Peek has already moved past them.
    bool Literal(std::string_view word)
    {
        // substr stops at the end of the text, so a short tail simply fails to match.
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    TJsonValue Value(int depth)
    {
        TJsonValue value;
        char c = Peek();
        if (c == '{' || c == '[') {
            // depth counts the containers around this one. With maxDepth 1, "[1]" passes but
            // "[[1]]" fails at the inner bracket.
            if (depth >= maxDepth_)
                Bad();
            ++at_;
            bool object = c == '{';
            value.Kind = object ? TJsonValue::TKind::Object : TJsonValue::TKind::Array;
            // Empty containers are closed here because the loop below always reads at least one
            // element, which keeps "[1,]" and "{,}" invalid.
            if (Peek() == (object ? '}' : ']')) {
                ++at_;
                return value;
            }
            do {
                if (object) {
                    if (Peek() != '"')
                        Bad();
                    std::string name = String();
                    Expect(':');
                    // Duplicate names are all kept in order, and Member returns the first.
                    value.Members.push_back({std::move(name), Value(depth + 1)});
                } else {
                    value.Items.push_back(Value(depth + 1));
                }
            } while (Peek() == ',' && ++at_);
            Expect(object ? '}' : ']');
        } else if (c == '"') {
            value.Kind = TJsonValue::TKind::String;
            value.Text = String();
        } else if (Literal("true") || Literal("false")) {
            value.Kind = TJsonValue::TKind::Boolean;
            // c was read before Literal advanced, so it still tells true from false.
            value.Text = c == 't' ? "true" : "false";
        } else if (Literal("null")) {
        } else {
            // Anything else must be a number. A character that starts none, such as a letter or
            // '+', fails in Number.
            value.Kind = TJsonValue::TKind::Number;
            value.Text = Number();
        }
        return value;
    }

    std::string Number()
    {
        // Follows the JSON number shape: an optional minus, digits, an optional fraction and an
        // optional signed exponent. The text is kept unconverted, so "-1.5e3" stays as that text.
        std::size_t start = at_;
        auto digits = [&] {
            std::size_t first = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
                ++at_;
            if (at_ == first)
                Bad();
        };
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        digits();
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            digits();
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
                ++at_;
            digits();
        }
        return std::string(text_.substr(start, at_ - start));
    }

    char32_t Hex4()
    {
        // at_ is never past the end here, so the subtraction cannot wrap.
        if (text_.size() - at_ < 4)
            Bad();
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[at_++];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                Bad();
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return code;
    }

    // At the opening quotation mark.
    std::string String()
    {
        ++at_;
        std::string value;
        while (true) {
            if (at_ >= text_.size())
                Bad();
            char c = text_[at_++];
            if (c == '"')
                return value;
            // Raw control characters must be escaped in JSON; bytes from 0x80 up are copied as
            // they are.
            if (static_cast<unsigned char>(c) < 0x20)
                Bad();
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size())
                Bad();
            char escape = text_[at_++];
            std::size_t simple = std::string_view("\"\\/bfnrt").find(escape);
            if (simple != std::string_view::npos) {
                // The two strings pair by position, so \b maps to backspace, \n to line feed, and
                // so on.
                value += "\"\\/\b\f\n\r\t"[simple];
                continue;
            }
            if (escape != 'u')
                Bad();
            char32_t code = Hex4();
            if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                std::size_t back = at_;
                at_ += 2;
                char32_t low = Hex4();
                if (low >= 0xDC00 && low < 0xE000)
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                else
                    at_ = back;
            }
            // Surrogates left unpaired, high or low, become U+FFFD.
            AppendUtf8(value, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
        }
    }

    std::string_view text_;
    int maxDepth_;
    std::size_t at_ = 0;
};
}

const TJsonValue* TJsonValue::Member(std::string_view name) const
{
    // A value that is not an object has no Members, so the answer is null.
    for (const TJsonMember& member : Members)
        if (member.Name == name)
            return &member.Value;
    return nullptr;
}

std::string TJsonValue::StringMember(std::string_view name) const
{
    const TJsonValue* value = Member(name);
    return value && value->Kind == TKind::String ? value->Text : std::string();
}

TJsonValue ParseJson(std::string_view text, int maxDepth) { return TJsonParser(text, maxDepth).Document(); }
