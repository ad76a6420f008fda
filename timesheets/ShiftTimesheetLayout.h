// The print layout of the shift timesheet: each worker's hours per day of a month summed over all his
// timesheet rows, on A4 landscape.
#pragma once

#include "engine/Report.h"

#include "data/Dataset.h"

#include <QString>

namespace data {
class Connection;
}

namespace timesheets {

// The left edge of the day's column on the printed page, in pixels of the 1047-pixel band.
int printedDayLeft(int day);

// What the printed and exported summary of a month is called: "Табель по сменам — Декабрь 2026".
QString shiftTimesheetTitle(const QString& month);

class ShiftTimesheetLayout {
public:
    // summary: the timesheets store's month summary (fio and sd1 to sd31, one row per worker).
    explicit ShiftTimesheetLayout(data::Dataset& summary);

    data::Dataset& summary;
    // The layout over the summary; its label monthLabel takes the month caption.
    report::Report report;

private:
    void buildLayout();
};

} // namespace timesheets
