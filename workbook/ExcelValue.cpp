#include "workbook/ExcelValue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

namespace excel {
namespace {

constexpr int kMaxSignificantDigits = 15;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Character widths of the default font at 11 pt, in pixels: printable ASCII from the blank on.
constexpr std::array<unsigned char, 95> kAsciiPixels = {
    3,  5,  6, 7, 7, 11, 10, 3,  5, 5, 7, 7, 4, 5,  4,  6,  // ' ' to '/'
    7,  7,  7, 7, 7, 7,  7,  7,  7, 7, 4, 4, 7, 7,  7,  7,  // '0' to '?'
    13, 9,  8, 8, 9, 7,  7,  9,  9, 4, 5, 8, 6, 12, 10, 10, // '@' to 'O'
    8,  10, 8, 7, 7, 9,  9,  13, 8, 7, 7, 5, 6, 5,  7,  7,  // 'P' to '_'
    4,  7,  8, 6, 8, 8,  5,  7,  8, 4, 4, 7, 4, 12, 8,  8,  // '`' to 'o'
    8,  8,  5, 6, 5, 8,  7,  11, 7, 7, 6, 5, 7, 5,  7};     // 'p' to '~'

// Cyrillic capitals А to Я, then small letters а to я.
constexpr std::array<unsigned char, 64> kCyrillicPixels = {
    8, 8, 8, 6, 9, 7, 12, 7, 9, 9, 8, 9, 12, 9, 10, 9, 8, 8, 7, 8, 10, 8, 9, 8, 13, 13, 9, 11, 8, 8, 13, 8,
    7, 8, 7, 6, 8, 8, 10, 6, 8, 8, 7, 8, 10, 8, 8,  8, 8, 6, 6, 7, 10, 7, 8, 7, 11, 11, 8, 10, 7, 6, 11, 7};

constexpr int kOtherPixels = 8;

int charPixels(char16_t c) {
    if (c >= 0x20 && c <= 0x7E) return kAsciiPixels[c - 0x20];
    if (c >= 0x410 && c <= 0x44F) return kCyrillicPixels[c - 0x410];
    if (c == 0x401) return kCyrillicPixels[0x415 - 0x410]; // Ё as Е
    if (c == 0x451) return kCyrillicPixels[0x435 - 0x410]; // ё as е
    return kOtherPixels;
}

// A typed number's plain ASCII spelling, read with correct rounding. A value the fast reader takes
// as out of range, or as zero or a denormal from nonzero digits, is left to Qt, which decides how
// such values are taken.
std::optional<double> readPlain(const std::string& plain, bool hasNonZeroDigit) {
    const char* begin = plain.data() + (plain.front() == '+'); // the reader takes no plus sign
    const char* end = plain.data() + plain.size();
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error == std::errc() && stop == end && (number == 0 ? !hasNonZeroDigit : std::isnormal(number)))
        return number;
    bool ok = false;
    number = QByteArray(plain.data(), qsizetype(plain.size())).toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

int boldened(int pixels, bool bold) {
    return bold ? (pixels * 11 + 9) / 10 : pixels;
}

// The shortest digits that read back as a magnitude, without trailing zeros, and how many digits
// stand before the point (the decimal exponent plus one).
struct ShortestDigits {
    std::array<char, 32> digits;
    int count = 0;
    int whole = 0;

    bool of(double magnitude) {
        char* const first = digits.data();
        char* const last = first + digits.size();
        if (magnitude < 1e10 && magnitude == std::floor(magnitude)) { // whole numbers, the usual case
            whole = count = int(std::to_chars(first, last, std::uint64_t(magnitude)).ptr - first);
            while (count > 1 && digits[std::size_t(count - 1)] == '0')
                --count;
            return true;
        }
        std::array<char, 32> form; // "d.ddde+XX"
        const auto [end, error] =
            std::to_chars(form.data(), form.data() + form.size(), magnitude, std::chars_format::scientific);
        const char* mark = std::find(form.data(), end, 'e');
        if (error != std::errc() || mark == end) return false;
        int exponent = 0;
        if (std::from_chars(mark + 1 + (mark[1] == '+'), end, exponent).ec != std::errc()) return false;
        whole = exponent + 1;
        count = 0;
        for (const char* c = form.data(); c != mark; ++c)
            if (*c != '.') digits[std::size_t(count++)] = *c;
        return true;
    }
};

// A whole number of at most 15 digits with an optional sign, the usual typed number, read directly;
// null for any other text.
std::optional<double> wholeNumber(QStringView s) {
    const bool negative = !s.isEmpty() && s.front() == QLatin1Char('-');
    const qsizetype first = !s.isEmpty() && (negative || s.front() == QLatin1Char('+')) ? 1 : 0;
    if (first == s.size() || s.size() - first > kMaxSignificantDigits) return std::nullopt;
    std::int64_t value = 0;
    for (qsizetype i = first; i < s.size(); ++i) {
        if (!isDigit(s[i])) return std::nullopt;
        value = value * 10 + (s[i].unicode() - u'0');
    }
    if (value == 0) return 0.0; // no negative zero
    return negative ? -double(value) : double(value);
}

} // namespace

std::optional<double> typedNumber(QStringView value) {
    const bool blankAround = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    const QStringView s = blankAround ? value.trimmed() : value;
    if (const std::optional<double> whole = wholeNumber(s)) return whole;
    const qsizetype n = s.size();
    qsizetype i = 0;
    std::string plain; // short values stay within the string itself
    plain.reserve(std::size_t(n));
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        plain.push_back(char(s[i++].unicode()));

    int digits = 0, firstNonZero = -1, lastNonZero = -1;
    auto takeMantissaDigits = [&] {
        for (; i < n && isDigit(s[i]); ++i, ++digits) {
            if (s[i] != QLatin1Char('0')) {
                if (firstNonZero < 0) firstNonZero = digits;
                lastNonZero = digits;
            }
            plain.push_back(char(s[i].unicode()));
        }
    };
    takeMantissaDigits();
    if (i < n && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) {
        plain.push_back('.');
        ++i;
        takeMantissaDigits();
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        plain.push_back('e');
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            plain.push_back(char(s[i++].unicode()));
        const qsizetype exponentStart = i;
        for (; i < n && isDigit(s[i]); ++i)
            plain.push_back(char(s[i].unicode()));
        if (i == exponentStart) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    if (firstNonZero >= 0 && lastNonZero - firstNonZero + 1 > kMaxSignificantDigits) return std::nullopt;

    const std::optional<double> number = readPlain(plain, firstNonZero >= 0);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return *number == 0 ? 0.0 : *number; // no negative zero
}

int textPixels(QStringView text, bool bold) {
    int pixels = 0;
    for (QChar c : text)
        pixels += charPixels(c.unicode());
    return boldened(pixels, bold);
}

int generalPixels(double number, bool bold) {
    // When the shortest digits that read back as the number are at most ten, General shows exactly
    // these. It shows them in decimal form when the number is at least 1 and below 10^10 and at most
    // two zeros follow the digits; other forms are left to generalText.
    ShortestDigits shortest;
    const bool found = shortest.of(std::fabs(number));
    if (!found || shortest.whole < 1 || shortest.whole > 10 || shortest.count > 10 ||
        shortest.whole - shortest.count > 2 || (number == 0 && std::signbit(number)))
        return textPixels(generalText(number), bold);

    int pixels = number < 0 ? charPixels(u'-') : 0;
    for (int i = 0; i < std::max(shortest.whole, shortest.count); ++i)
        pixels += charPixels(i < shortest.count ? char16_t(shortest.digits[i]) : u'0');
    if (shortest.count > shortest.whole) pixels += charPixels(u'.');
    return boldened(pixels, bold);
}

QString generalText(double number) {
    // General shows up to 11 characters: ten significant digits and the point.
    return QString::number(number, 'g', 10);
}

int fittedColumnPixels(int contentPixels) {
    constexpr int kPadding = 7;      // the cell's margins
    constexpr int kMaxPixels = 1790; // 255 characters, the widest a column can be
    return std::min(contentPixels + kPadding, kMaxPixels);
}

} // namespace excel
