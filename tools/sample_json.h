// A small JSON writer for the sample archive's manifest: keys in the order written,
// numbers through std::to_chars (the same text on every machine), containers either laid
// out one member a line or kept on one line (data records, navigation points).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamvok::sample {

class JsonWriter {
  public:
    // Containers opened with one_line keep everything inside them on one line.
    void begin_object(bool one_line = false);
    void end_object();
    void begin_array(bool one_line = false);
    void end_array();

    void key(std::string_view name);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(int64_t number);
    void value(int32_t number) { value(static_cast<int64_t>(number)); }
    void value(int16_t number) { value(static_cast<int64_t>(number)); }
    void value(double number);
    void boolean(bool flag);
    void null();

    // key + value.
    template <typename T>
    void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    // The text, ended by a line end.
    std::string text() const { return out_ + "\n"; }

  private:
    struct Level {
        bool one_line;
        bool first = true;
    };
    void before_value();
    void write_string(std::string_view text);
    void open(char bracket, bool one_line);
    void close(char bracket);
    bool in_one_line() const;
    void newline_indent();

    std::string out_;
    std::vector<Level> stack_;
    bool after_key_ = false;
};

// A parsed JSON value, for reading the manifest back (tests, tools). Numbers keep their
// text so that whole numbers of any size read exactly.
class JsonValue {
  public:
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Type type() const { return type_; }
    bool is_null() const { return type_ == Type::Null; }
    bool boolean() const;
    int64_t integer() const;
    double number() const;
    const std::string& string() const;
    const std::vector<JsonValue>& array() const;
    // Members in file order.
    const std::vector<std::pair<std::string, JsonValue>>& members() const;
    // The member named key; throws std::out_of_range when there is none.
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](size_t index) const { return array().at(index); }
    bool has(std::string_view key) const;
    size_t size() const;

    static JsonValue make_null() { return JsonValue(); }

  private:
    friend class JsonParser;
    Type type_ = Type::Null;
    bool boolean_ = false;
    std::string text_;  // string value or the number's text
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

// Parses a JSON text; throws std::runtime_error naming the offset of a syntax error.
JsonValue parse_json(std::string_view text);

}  // namespace tamvok::sample
