#include "data/FieldRanges.h"

#include <cmath>

namespace data {

namespace {

// More integer digits than this are no value any field takes, and would not stay exact as a double.
constexpr int kMostDigits = 15;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isMark(QChar c) {
    return c == u',' || c == u'.';
}

// A bound as the rules write it: digit groups of three, parted by a blank ("999 999"), as a typed or
// pasted number may part them too.
QString grouped(double value) {
    QString digits = QString::number(std::llround(std::fabs(value)));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return value < 0 ? QStringLiteral("-") + digits : digits;
}

// "знака" after 1, "знаков" otherwise, as "не больше N ..." takes them.
QString signsAfter(int count) {
    return count % 10 == 1 && count % 100 != 11 ? QStringLiteral("знака") : QStringLiteral("знаков");
}

// The integer and fraction digits of a number as typed; none when the text is no plain number.
struct Parts {
    QString whole, fraction;
    bool marked = false;
};

std::optional<Parts> partsOf(const QString& text, bool groupBlanks) {
    Parts parts;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isDigit(c)) {
            (parts.marked ? parts.fraction : parts.whole) += c;
        } else if (isMark(c) && !parts.marked) {
            parts.marked = true;
        } else if (groupBlanks && c.isSpace() && !parts.marked && !parts.whole.isEmpty() &&
                   at + 1 < text.size() && isDigit(text[at + 1])) {
            continue; // a blank between digit groups
        } else {
            return std::nullopt;
        }
    }
    return parts;
}

QString withoutLeadingZeros(QString digits) {
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString withoutTrailingZeros(QString digits) {
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return digits;
}

} // namespace

QString NumberRange::rule() const {
    const QString bounds =
        QStringLiteral("от %1 до %2%3")
            .arg(grouped(least), grouped(most), unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
    if (decimals == 0) return QStringLiteral("%1 — целое число %2").arg(caption, bounds);
    return QStringLiteral("%1 — число %2, не больше %3 %4 после запятой")
        .arg(caption, bounds)
        .arg(decimals)
        .arg(signsAfter(decimals));
}

std::optional<QString> NumberRange::read(const QString& text) const {
    const std::optional<Parts> parts = partsOf(text.trimmed(), true);
    if (!parts || (parts->whole.isEmpty() && parts->fraction.isEmpty())) return std::nullopt;
    const QString whole = withoutLeadingZeros(parts->whole);
    const QString fraction = withoutTrailingZeros(parts->fraction);
    if (whole.size() > kMostDigits || fraction.size() > decimals) return std::nullopt;
    const QString number = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    const double value = number.toDouble();
    if (value < least || value > most) return std::nullopt;
    return number;
}

bool NumberRange::typable(const QString& text) const {
    const std::optional<Parts> parts = partsOf(text, false);
    if (!parts) return false;
    if (parts->marked && decimals == 0) return false;
    if (parts->whole.size() > kMostDigits || parts->fraction.size() > decimals) return false;
    if (parts->whole.isEmpty() && parts->fraction.isEmpty()) return true;
    const QString number = withoutLeadingZeros(parts->whole) + u'.' + parts->fraction + u'0';
    return number.toDouble() <= most;
}

QString TextWidth::rule() const {
    return QStringLiteral("%1 — не больше %2 %3").arg(caption).arg(most).arg(signsAfter(most));
}

} // namespace data
