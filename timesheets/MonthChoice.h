// The month of a timesheet: the choice of month and year in two drop-down lists, the period the month
// covers, and the look of its day columns (weekends red, the days after the month's end greyed).
// Shared by the shift timesheet and the pay timesheet.
#pragma once

#include "domain/Month.h"

#include <QColor>
#include <QDate>
#include <QHeaderView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

namespace timesheets {

// The month names and the calendar month, shared with the stores.
using domain::Month;
using domain::monthNames;

// The widest a day column's hours get (a whole day, painted bold): every day column shows it whole.
inline const QString kWidestDay = QStringLiteral("24");

// Silver, RGB(192, 192, 192): empty hours and the titles of the days after the month's end.
inline const QColor kSilver(192, 192, 192);
// The values and titles of Saturdays and Sundays.
inline const QColor kWeekendRed(255, 0, 0);

// How a day column of a month looks.
enum class DayKind {
    Workday, // window text colour
    Weekend, // Saturday or Sunday: red title and values
    PastEnd  // after the month's last day (29 to 31): read-only, values invisible, silver title
};
DayKind dayKind(const Month& month, int day);

// The years a year list offers, ascending and each once: 2007 to the year after today's and every
// year the timesheet table holds rows of.
QList<int> offeredYears(const QList<int>& tableYears, const QDate& today);

// The month list and the year list of a timesheet window.
class MonthChoice {
public:
    // Fills the month list with the month names and the year list with offeredYears() without table
    // years, and selects today's month (ui::Clock).
    MonthChoice(QComboBox* months, QComboBox* years);

    // Offers the years (keeping the chosen one when it is still offered).
    void setYears(const QList<int>& years);
    // Offers the years of offeredYears() (today from ui::Clock) and selects the day's month and year.
    void offerAndSelect(const QList<int>& tableYears, const QDate& day);
    // Selects the day's month and year; a year not offered is added to the list.
    void select(const QDate& day);

    // The chosen month.
    Month month() const;
    QString monthName() const; // as shown in the month list
    QString yearText() const;  // as shown in the year list

    // Runs the action when the user chooses another month or year.
    void onChange(const std::function<void()>& action);

private:
    QComboBox* months_;
    QComboBox* years_;
};

// A grid's column header whose section titles can have colours of their own.
class ColouredTitles : public QHeaderView {
    Q_OBJECT
public:
    explicit ColouredTitles(QWidget* parent = nullptr);
    // An invalid colour returns the title to the default.
    void setTitleColour(int section, const QColor& colour);
    QColor titleColour(int section) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

private:
    QHash<int, QColor> colours_;
};

// The title colour of a day column: red on weekends, silver after the month's end, the default otherwise.
QColor dayTitleColour(DayKind kind);

} // namespace timesheets
