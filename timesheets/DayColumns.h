// The day columns of a timesheet month: weekends red, the days after the month's end greyed, and a
// column header whose titles can have colours of their own. Shared by the shift timesheet and the pay
// timesheet; the month itself is chosen with ui/MonthChoice.h.
#pragma once

#include "domain/Month.h"
#include "ui/MonthChoice.h"

#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QString>

namespace timesheets {

// The month names and the calendar month, shared with the stores; the chooser of the month.
using domain::Month;
using domain::monthNames;
using ui::MonthChoice;
using ui::offeredYears;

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
