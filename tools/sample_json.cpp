/*
 * Writes JSON text piece by piece and reads JSON text back into a tree of values. When writing,
 * keys, values and opening brackets pass through before_value, which chooses comma, line break and
 * indentation from shared state: the stack of open containers and the flag set by a key. Calls
 * must therefore come in document order, with a key before each value in an object and an end call
 * for each container begun. When reading, a recursive parser builds the tree in one pass and keeps
 * numbers as text; the accessors check the type and convert on request.
 */
#include "tools/sample_json.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tamvok::sample {

// Looks at all open levels, not just the innermost, so a container inside a one-line container
// stays on that line whatever its own flag says.
bool JsonWriter::in_one_line() const {
    for (const Level& level : stack_) {
        if (level.one_line) return true;
    }
    return false;
}

void JsonWriter::newline_indent() {
    out_ += '\n';
    out_.append(stack_.size() * 2, ' ');
}

// Must run before anything is appended for a key or value. Directly after a key it only clears the
// flag, because the separator was already placed before the key. Otherwise it separates from the
// previous item: a one-line array gives [1, 2], while other containers put each item on a new
// line.
void JsonWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level& level = stack_.back();
    if (!level.first) out_ += in_one_line() ? ", " : ",";
    if (!in_one_line()) newline_indent();
    level.first = false;
}

void JsonWriter::open(char bracket, bool one_line) {
    // Has to precede the push: the comma and indentation belong to the parent, and the new level
    // would otherwise be taken for it.
    before_value();
    out_ += bracket;
    stack_.push_back(Level{one_line});
}

void JsonWriter::close(char bracket) {
    if (stack_.empty()) throw std::logic_error("JSON container closed twice");
    // Both facts describe the container being closed, so they are read before the pop. The line
    // break comes after it, which aligns the bracket with the parent: closing the second level
    // indents by 2 spaces, not 4. An empty container closes directly, as in [].
    const bool empty = stack_.back().first;
    const bool one_line = in_one_line();
    stack_.pop_back();
    if (!empty && !one_line) newline_indent();
    out_ += bracket;
}

void JsonWriter::begin_object(bool one_line) {
    open('{', one_line);
}
void JsonWriter::end_object() {
    close('}');
}
void JsonWriter::begin_array(bool one_line) {
    open('[', one_line);
}
void JsonWriter::end_array() {
    close(']');
}

void JsonWriter::key(std::string_view name) {
    before_value();
    write_string(name);
    out_ += ": ";
    after_key_ = true;
}

void JsonWriter::value(std::string_view text) {
    before_value();
    write_string(text);
}

void JsonWriter::write_string(std::string_view text) {
    out_ += '"';
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\r':
                out_ += "\\r";
                break;
            case '\t':
                out_ += "\\t";
                break;
            default:
                if (u < 0x20 || u >= 0x7f) {
                    static const char kHex[] = "0123456789abcdef";
                    out_ += "\\u00";
                    out_ += kHex[u >> 4];
                    out_ += kHex[u & 15];
                } else {
                    out_ += c;
                }
        }
    }
    out_ += '"';
}

void JsonWriter::value(int64_t number) {
    before_value();
    char buffer[32];
    // The longest 64-bit value, with its sign, takes 20 characters, so the buffer suffices and ec
    // needs no test.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, end);
}

void JsonWriter::value(double number) {
    before_value();
    // JSON has no notation for infinities or NaN, so they become null, and number() will refuse
    // them when read back.
    if (!std::isfinite(number)) {
        out_ += "null";
        return;
    }
    char buffer[64];
    // Gives the shortest text that reads back as the same double: 2.0 becomes 2, which integer()
    // accepts, but 100000.0 becomes 1e+05, which it rejects.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    out_.append(buffer, end);
}

void JsonWriter::boolean(bool flag) {
    before_value();
    out_ += flag ? "true" : "false";
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

// Reading ----------------------------------------------------------------------------------

bool JsonValue::boolean() const {
    if (type_ != Type::Boolean) throw std::runtime_error("JSON value is not a boolean");
    return boolean_;
}

int64_t JsonValue::integer() const {
    if (type_ != Type::Number) throw std::runtime_error("JSON value is not a number");
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    // The whole text must be used up: 12.5 and 1e3 stop the conversion early and are refused, and
    // a value beyond 64 bits is reported through ec.
    if (ec != std::errc() || end != text_.data() + text_.size()) {
        throw std::runtime_error("JSON number is not a whole number: " + text_);
    }
    return v;
}

double JsonValue::number() const {
    if (type_ != Type::Number) throw std::runtime_error("JSON value is not a number");
    double v = 0;
    std::from_chars(text_.data(), text_.data() + text_.size(), v);
    return v;
}

const std::string& JsonValue::string() const {
    if (type_ != Type::String) throw std::runtime_error("JSON value is not a string");
    return text_;
}

const std::vector<JsonValue>& JsonValue::array() const {
    if (type_ != Type::Array) throw std::runtime_error("JSON value is not an array");
    return items_;
}

const std::vector<std::pair<std::string, JsonValue>>& JsonValue::members() const {
    if (type_ != Type::Object) throw std::runtime_error("JSON value is not an object");
    return members_;
}

// Searches in file order, so the first of two members with the same name is found. A value that is
// not an object throws from members(); has() returns false for it instead, and can be asked first.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    for (const auto& [name, value] : members()) {
        if (name == key) return value;
    }
    throw std::out_of_range("JSON object has no member " + std::string(key));
}

bool JsonValue::has(std::string_view key) const {
    if (type_ != Type::Object) return false;
    for (const auto& member : members_) {
        if (member.first == key) return true;
    }
    return false;
}

size_t JsonValue::size() const {
    return type_ == Type::Array ? items_.size() : (type_ == Type::Object ? members_.size() : 0);
}

// Holds only a view, so the text must outlive the parser. The tree owns its strings and does not
// depend on the text afterwards.
class JsonParser {
  public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    JsonValue document() {
        JsonValue v = value(0);
        skip_blanks();
        if (at_ != text_.size()) fail("text after the JSON value");
        return v;
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
    }
    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    // Blanks are skipped even when the character does not match; the character itself is consumed
    // only on a match, so callers can try alternatives.
    bool take(char c) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("'") + c + "' expected");
    }
    bool take_word(std::string_view word) {
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }

    // Starts after the opening quote and consumes the closing one.
    std::string string_body() {
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("unterminated escape");
            const char e = text_[at_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (at_ + 4 > text_.size()) fail("short unicode escape");
                    unsigned code = 0;
                    auto [end, ec] =
                        std::from_chars(text_.data() + at_, text_.data() + at_ + 4, code, 16);
                    // Comparing end demands four hexadecimal digits; in 00g1 the conversion would
                    // stop after two without an error code.
                    if (ec != std::errc() || end != text_.data() + at_ + 4)
                        fail("bad unicode escape");
                    at_ += 4;
                    // The manifest writes only single bytes this way.
                    out += static_cast<char>(code & 0xff);
                    break;
                }
                default:
                    // Covers the escaped quote, backslash and slash, which stand for themselves.
                    out += e;
            }
        }
    }

    JsonValue value(int depth) {
        // Bounds the recursion and thus the call stack. The outermost value has depth 0, so 201
        // nested containers are accepted and one more fails.
        if (depth > 200) fail("nesting too deep");
        skip_blanks();
        if (at_ >= text_.size()) fail("value expected");
        JsonValue v;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            v.type_ = JsonValue::Type::Object;
            if (take('}')) return v;
            do {
                expect('"');
                std::string name = string_body();
                expect(':');
                v.members_.emplace_back(std::move(name), value(depth + 1));
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            v.type_ = JsonValue::Type::Array;
            if (take(']')) return v;
            // A comma must be followed by another element, so [1,] fails with "value expected".
            // The empty array has to be handled before the loop for the same reason.
            do {
                v.items_.push_back(value(depth + 1));
            } while (take(','));
            expect(']');
        } else if (c == '"') {
            ++at_;
            v.type_ = JsonValue::Type::String;
            v.text_ = string_body();
        } else if (take_word("true")) {
            v.type_ = JsonValue::Type::Boolean;
            v.boolean_ = true;
        } else if (take_word("false")) {
            v.type_ = JsonValue::Type::Boolean;
        } else if (take_word("null")) {
            v.type_ = JsonValue::Type::Null;
        } else {
            const size_t start = at_;
            while (at_ < text_.size() && (std::string_view("+-0123456789.eE").find(text_[at_]) !=
                                          std::string_view::npos)) {
                ++at_;
            }
            if (at_ == start) fail("value expected");
            v.type_ = JsonValue::Type::Number;
            // Keeping the digits as text preserves whole numbers that a double cannot hold:
            // 9007199254740993 would become 9007199254740992.
            v.text_ = std::string(text_.substr(start, at_ - start));
        }
        return v;
    }

    std::string_view text_;
    size_t at_ = 0;
};

JsonValue parse_json(std::string_view text) {
    return JsonParser(text).document();
}

}  // namespace tamvok::sample
