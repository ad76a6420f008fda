// A calendar month of the timesheets: the unit the rebuilds work on and the month-wide locks guard.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace domain {

// "Январь" … "Декабрь": index + 1 is the month number.
const QStringList& monthNames();

// A calendar month. It runs from its first day to the first day of the next month (exclusive).
struct Month {
    int year = 0;
    int month = 0; // 1 to 12

    static Month of(const QDate& day) { return {day.year(), day.month()}; }
    // The month a command line names as MM.YYYY (a month 1 to 12, a year from 1900); none otherwise.
    static std::optional<Month> ofText(const QString& text);
    QDate first() const { return QDate(year, month, 1); }
    QDate next() const { return first().addMonths(1); }
    int days() const { return first().daysInMonth(); }
    QDate day(int n) const { return QDate(year, month, n); }
    // The month name and the year: "Март 2021".
    QString caption() const;
    // "01." + month + "." + year, the month without a leading zero: how the first day of the month and
    // of the next month are handed to the lists' date parameters.
    QString firstDayText() const;
    QString nextFirstDayText() const;
    bool operator==(const Month&) const = default;
    auto operator<=>(const Month&) const = default;
};

} // namespace domain
