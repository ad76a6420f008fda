/*
 * Parses MM.YYYY text into a month and renders a month as its caption and as the first-day texts
 * that the lists' date parameters take.
 */
#include "domain/Month.h"

#include <QRegularExpression>

namespace domain {

std::optional<Month> Month::ofText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Month is built year first, so capture 2 (the year) comes before capture 1: "3.2021" gives
    // year 2021, month 3, while "13.2021" passes the pattern and is refused below.
    const Month month{m.captured(2).toInt(), m.captured(1).toInt()};
    if (month.month < 1 || month.month > 12 || month.year < 1900) return std::nullopt;
    return month;
}

namespace {

QString firstDayOf(int year, int month) {
    return QStringLiteral("01.%1.%2").arg(month).arg(year);
}

} // namespace

const QStringList& monthNames() {
    static const QStringList names{
        QStringLiteral("Январь"),  QStringLiteral("Февраль"), QStringLiteral("Март"),
        QStringLiteral("Апрель"),  QStringLiteral("Май"),     QStringLiteral("Июнь"),
        QStringLiteral("Июль"),    QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
        QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),  QStringLiteral("Декабрь")};
    return names;
}

QString Month::caption() const {
    return monthNames().value(month - 1) + QLatin1Char(' ') + QString::number(year);
}

QString Month::firstDayText() const {
    return firstDayOf(year, month);
}

// Goes through next() so December rolls into the next year: December 2021 gives "01.1.2022".
QString Month::nextFirstDayText() const {
    const QDate n = next();
    return firstDayOf(n.year(), n.month());
}

} // namespace domain
