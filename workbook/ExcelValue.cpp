#include "workbook/ExcelValue.h"

#include <algorithm>
#include <array>
#include <cmath>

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

} // namespace

std::optional<double> typedNumber(QStringView value) {
    const QStringView s = value.trimmed();
    const qsizetype n = s.size();
    qsizetype i = 0;
    QByteArray plain;
    plain.reserve(n);
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) plain += char(s[i++].unicode());

    int digits = 0, firstNonZero = -1, lastNonZero = -1;
    auto takeMantissaDigits = [&] {
        for (; i < n && isDigit(s[i]); ++i, ++digits) {
            if (s[i] != QLatin1Char('0')) {
                if (firstNonZero < 0) firstNonZero = digits;
                lastNonZero = digits;
            }
            plain += char(s[i].unicode());
        }
    };
    takeMantissaDigits();
    if (i < n && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) {
        plain += '.';
        ++i;
        takeMantissaDigits();
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) plain += char(s[i++].unicode());
        const qsizetype exponentStart = i;
        for (; i < n && isDigit(s[i]); ++i)
            plain += char(s[i].unicode());
        if (i == exponentStart) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    if (firstNonZero >= 0 && lastNonZero - firstNonZero + 1 > kMaxSignificantDigits) return std::nullopt;

    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number == 0 ? 0.0 : number; // no negative zero
}

int textPixels(QStringView text, bool bold) {
    int pixels = 0;
    for (QChar c : text)
        pixels += charPixels(c.unicode());
    return bold ? (pixels * 11 + 9) / 10 : pixels;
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
