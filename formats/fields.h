// Fixed-field text: the writers and readers of the fixed-column records every file of
// the suite is made of. Columns are counted from 1.
//
//   An     text of n characters, left-justified, blank-padded (cut when longer)
//   In     integer, right-justified, blank-filled, minus sign when negative
//   In.m   as In with at least m digits (zero-filled)
//   signed zero-filled: a sign ("+" or "-") followed by zero-filled digits
//   Fw.d   real with d decimals, right-justified; ties round away from zero, a value
//          that rounds to zero has no minus sign, and F w.0 ends with the point ("3.")
//   nX     n blanks
// A value too wide for its field fills the field with asterisks.
//
// A text field held in a variable is a std::string whose size is the field's width (An);
// its used part is the text without trailing blanks (trim_right). Values that would not fit
// such a field are never cut silently where they are paths or names: assign_checked
// reports them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tamvok::formats {

// A value longer than the field it goes into.
class FieldTooLong : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An: text cut or blank-padded to n characters.
std::string format_a(std::string_view text, int n);
// In.
std::string format_i(int64_t value, int w);
// In.m: at least m digits, zero-filled.
std::string format_i(int64_t value, int w, int m);
// In.m written in place: the w characters at out (nothing for w <= 0).
void write_i(char* out, int64_t value, int w, int m = 1);
// In and An appended to text.
void append_i(std::string& text, int64_t value, int w);
void append_a(std::string& text, std::string_view value, int n);
// Sign and zero-filled digits in w columns: format_signed_zero(-42, 6) = "-00042".
std::string format_signed_zero(int64_t value, int w);
// Zero-filled digits without sign in w columns (negative values: "-" then digits).
std::string format_zero(int64_t value, int w);
// Fw.d; a leading zero before the point is written when it fits.
std::string format_f(double value, int w, int d);
// nX.
std::string blanks(int n);
// n asterisks.
std::string asterisks(int n);

// Writes text into line at column col (1-based) over width columns, extending the line
// with blanks when it is short. text is cut or blank-padded to width.
void put_field(std::string& line, int col, int width, std::string_view text);

// The characters of columns col .. col+width-1; columns past the end of a short line
// read as blanks.
std::string read_text(std::string_view line, int col, int width);
// The same without trailing blanks.
std::string read_trimmed(std::string_view line, int col, int width);
// True when the field holds only blanks (or lies past the end of the line).
bool field_blank(std::string_view line, int col, int width);
// An integer field: blanks around the number are ignored and an all-blank field reads 0.
// Nothing when the field holds anything but an optional sign and digits.
std::optional<int64_t> read_int(std::string_view line, int col, int width);
// A real field: decimal or exponent notation; without a decimal point the last
// implied_decimals digits are decimals. An all-blank field reads 0.
std::optional<double> read_real(std::string_view line, int col, int width, int implied_decimals = 0);

// Text without trailing blanks.
std::string_view trim_right(std::string_view text);
// Text without leading or trailing blanks.
std::string_view trim(std::string_view text);

// field := value blank-padded to the field's width. Throws FieldTooLong naming what when
// the value without trailing blanks is longer than the field.
void assign_checked(std::string& field, std::string_view value, std::string_view what);

}  // namespace tamvok::formats
