/*
 * Writes numbers and text into fixed-width columns and reads them back. A number that does not fit
 * fills its field with asterisks, while text is cut or padded with blanks. The readers count
 * columns from 1 and take columns past the end of the line as blanks. A blank number field reads
 * as zero and a malformed one as nothing, so a caller that must tell blank from zero asks
 * field_blank first.
 */
#include "formats/fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tamvok::formats {

std::string format_a(std::string_view text, int n) {
    if (n <= 0) return {};
    std::string out(text.substr(0, static_cast<size_t>(n)));
    out.resize(static_cast<size_t>(n), ' ');
    return out;
}

std::string asterisks(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), '*'); }

std::string blanks(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); }

namespace {

// The sign is left out, so that callers can put it ahead of their zero padding.
std::string digits_of(int64_t value) {
    // Works for the most negative value too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return std::to_string(magnitude);
}

std::string right_justify(const std::string& body, int w) {
    if (w <= 0) return {};
    if (static_cast<int>(body.size()) > w) return asterisks(w);
    return std::string(static_cast<size_t>(w) - body.size(), ' ') + body;
}

}  // namespace

namespace {

// "00" to "99", two digits at a time.
constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

// Fills exactly w characters at out, which the caller must provide, and adds no terminator. m is
// the least number of digits: -7 with w 6 and m 3 has one digit, two zeros and a sign, giving "
// -007".
void write_i(char* out, int64_t value, int w, int m) {
    if (w <= 0) return;
    // Works for the most negative value too.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The digits from the right, two at a time; short loops rather than library calls, for
    // the many narrow fields of fixed lines.
    char digits[24];
    char* const digits_end = digits + sizeof digits;
    char* first = digits_end;
    // 12345 gives the pairs 45 and 23 and leaves 1 for the single-digit case below.
    while (magnitude >= 100) {
        const size_t pair = static_cast<size_t>(magnitude % 100) * 2;
        magnitude /= 100;
        first -= 2;
        first[0] = kDigitPairs[pair];
        first[1] = kDigitPairs[pair + 1];
    }
    // A lone digit is written by itself, since a pair would put a leading zero before it. Zero
    // also comes here and yields one "0".
    if (magnitude >= 10) {
        const size_t pair = static_cast<size_t>(magnitude) * 2;
        first -= 2;
        first[0] = kDigitPairs[pair];
        first[1] = kDigitPairs[pair + 1];
    } else {
        *--first = static_cast<char>('0' + magnitude);
    }
    const int n = static_cast<int>(digits_end - first);
    // With m 0 the value zero has no digits at all and leaves the field blank.
    const bool none = m == 0 && value == 0;
    const int zeros = m > n ? m - n : 0;
    const int body = none ? 0 : (value < 0 ? 1 : 0) + zeros + n;
    // The sign and the zeros count too: -100 needs four columns and gives "***" in three.
    if (body > w) {
        for (int i = 0; i < w; ++i) out[i] = '*';
        return;
    }
    char* p = out;
    for (char* const blanks_end = out + (w - body); p < blanks_end; ++p) *p = ' ';
    if (none) return;
    if (value < 0) *p++ = '-';
    for (int i = 0; i < zeros; ++i) *p++ = '0';
    while (first < digits_end) *p++ = *first++;
}

// At least one digit, so zero shows as "0" and not as blanks.
std::string format_i(int64_t value, int w) { return format_i(value, w, 1); }

std::string format_i(int64_t value, int w, int m) {
    if (w <= 0) return {};
    std::string out(static_cast<size_t>(w), ' ');
    write_i(out.data(), value, w, m);
    return out;
}

void append_i(std::string& text, int64_t value, int w) {
    if (w <= 0) return;
    const size_t at = text.size();
    text.resize(at + static_cast<size_t>(w));
    // The address is taken after the resize, which may have moved the text.
    write_i(text.data() + at, value, w, 1);
}

void append_a(std::string& text, std::string_view value, int n) {
    if (n <= 0) return;
    const size_t used = std::min(value.size(), static_cast<size_t>(n));
    text.append(value.data(), used);
    text.append(static_cast<size_t>(n) - used, ' ');
}

// The sign is written for zero and positive values too: 42 in 5 columns gives "+0042".
std::string format_signed_zero(int64_t value, int w) {
    if (w <= 1) return asterisks(w);
    std::string digits = digits_of(value);
    if (static_cast<int>(digits.size()) > w - 1) return asterisks(w);
    return std::string(1, value < 0 ? '-' : '+') +
           std::string(static_cast<size_t>(w - 1) - digits.size(), '0') + digits;
}

std::string format_zero(int64_t value, int w) {
    std::string digits = digits_of(value);
    // A minus takes one column from the digits: -5 in 4 columns gives "-005", while 5 gives
    // "0005".
    int room = value < 0 ? w - 1 : w;
    if (room < static_cast<int>(digits.size()) || room <= 0) return asterisks(w);
    return std::string(value < 0 ? "-" : "") +
           std::string(static_cast<size_t>(room) - digits.size(), '0') + digits;
}

std::string format_f(double value, int w, int d) {
    if (w <= 0) return {};
    // The limit of 30 decimals keeps the digit that decides the rounding within the 60 printed
    // below.
    if (!std::isfinite(value) || d < 0 || d > 30) return asterisks(w);
    // The exact decimal expansion of the binary value, rounded by hand so that a tie rounds
    // away from zero whatever the C library's rounding of ties.
    char buffer[512];
    // The largest double has 309 digits before the point, so with 60 decimals it still fits the
    // buffer. The sign is dropped here and put back after rounding.
    int n = std::snprintf(buffer, sizeof buffer, "%.60f", std::fabs(value));
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return asterisks(w);
    std::string exact(buffer, static_cast<size_t>(n));
    size_t point = exact.find('.');
    // The digits are held without the point, so a carry can run through them; int_digits remembers
    // where the point belongs.
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<size_t>(d));
    size_t int_digits = point;
    // The first dropped digit decides: 0.125 with two decimals keeps "012", sees the 5 and becomes
    // 0.13.
    bool round_up = exact[point + 1 + static_cast<size_t>(d)] >= '5';
    if (round_up) {
        size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            // Every digit was a 9, so the number grows by one: 9.996 with two decimals goes from
            // "999" to "000" and then "1000", with two digits before the point, 10.00.
            if (i == 0) {
                digits.insert(0, 1, '1');
                ++int_digits;
            }
        }
    }
    // A negative value that rounds to zero gets no minus: -0.001 with two decimals is "0.00".
    bool all_zero = digits.find_first_not_of('0') == std::string::npos;
    std::string integer = digits.substr(0, int_digits);
    while (integer.size() > 1 && integer[0] == '0') integer.erase(0, 1);
    std::string body = (value < 0 && !all_zero ? "-" : "") + integer + "." + digits.substr(int_digits);
    if (static_cast<int>(body.size()) > w) {
        // Drop the optional zero before the decimal point when that makes it fit.
        size_t zero = body[0] == '-' ? 1 : 0;
        // 0.5 with two decimals in 3 columns becomes ".50"; what is still too wide turns into
        // asterisks in right_justify.
        if (body.size() > zero + 1 && body[zero] == '0' && body[zero + 1] == '.') {
            body.erase(zero, 1);
        }
    }
    return right_justify(body, w);
}

// Replaces the whole field, blanks after a short text included, and leaves the other columns
// alone. A short line is first extended with blanks.
void put_field(std::string& line, int col, int width, std::string_view text) {
    if (col < 1 || width <= 0) return;
    size_t start = static_cast<size_t>(col - 1);
    size_t end = start + static_cast<size_t>(width);
    if (line.size() < end) line.resize(end, ' ');
    const size_t used = std::min(text.size(), static_cast<size_t>(width));
    char* at = line.data() + start;
    std::memmove(at, text.data(), used);
    std::memset(at + used, ' ', static_cast<size_t>(width) - used);
}

// The result has the full width even when the line is shorter, and line ends become blanks.
std::string read_text(std::string_view line, int col, int width) {
    std::string out(static_cast<size_t>(width > 0 ? width : 0), ' ');
    if (col < 1) return out;
    size_t start = static_cast<size_t>(col - 1);
    for (size_t i = 0; i < out.size() && start + i < line.size(); ++i) {
        char c = line[start + i];
        out[i] = (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

std::string_view trim_right(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return trim_right(text);
}

// The present size of the field is its fixed width, so it must be sized beforehand. Trailing
// blanks do not count against it, and a value that is too long leaves the field unchanged.
void assign_checked(std::string& field, std::string_view value, std::string_view what) {
    std::string_view body = trim_right(value);
    if (body.size() > field.size()) {
        throw FieldTooLong(std::string(what) + " is longer than " + std::to_string(field.size()) +
                           " characters: " + std::string(body));
    }
    field = format_a(body, static_cast<int>(field.size()));
}

std::string read_trimmed(std::string_view line, int col, int width) {
    return std::string(trim_right(read_text(line, col, width)));
}

bool field_blank(std::string_view line, int col, int width) {
    return trim(read_text(line, col, width)).empty();
}

std::optional<int64_t> read_int(std::string_view line, int col, int width) {
    // The field in place: columns past the end of the line read as blanks, and so do line
    // ends, which only blanks can stand beside in a number.
    std::string_view text;
    if (col >= 1 && width > 0 && static_cast<size_t>(col - 1) < line.size()) {
        text = line.substr(static_cast<size_t>(col - 1), static_cast<size_t>(width));
    }
    auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign alone is not a number.
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before the multiplication, so the value cannot overflow; magnitudes up to
        // INT64_MAX are taken.
        if (value > (INT64_MAX - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<double> read_real(std::string_view line, int col, int width, int implied_decimals) {
    std::string field = read_text(line, col, width);
    std::string_view text = trim(field);
    if (text.empty()) return 0.0;
    std::string body(text);
    bool has_point = body.find('.') != std::string::npos;
    bool has_exponent = body.find_first_of("eEdD") != std::string::npos;
    // from_chars knows only "e" as the exponent letter, so "1.5D3" is read as "1.5e3".
    for (char& c : body) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    double value = 0;
    const char* first = body.data();
    const char* last = body.data() + body.size();
    // from_chars does not accept a leading plus.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be used up, so "1 2" or "12x" gives nothing rather than a partial
    // number.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    // Implied decimals apply only to plain digits: with three of them "12345" reads 12.345, but
    // "12.5" stays 12.5.
    if (!has_point && !has_exponent && implied_decimals > 0) {
        value /= std::pow(10.0, implied_decimals);
    }
    return value;
}

}  // namespace tamvok::formats
