// The print layout of the shift timesheet: each worker's hours per day of a month summed over all his
// timesheet rows, on A4 landscape.
#pragma once

#include "data/Dataset.h"
#include "reports/engine/Report.h"

#include <QObject>
#include <QStringList>

class Forms;

namespace timesheets {

// The statement of the month's summary per worker (parameters mnth and yea), line by line.
QStringList monthSummaryStatement();

// The left edge of the day's column on the printed page, in pixels of the 1047-pixel band.
int printedDayLeft(int day);

// What the printed and exported summary of a month is called: "Табель по сменам — Декабрь 2026".
QString shiftTimesheetTitle(const QString& month);

} // namespace timesheets

class ShiftTimesheetLayout : public QObject {
    Q_OBJECT
public:
    explicit ShiftTimesheetLayout(Forms& forms, QObject* parent = nullptr);

    // The month's summary: fio and sd1 to sd31, one row per worker.
    data::Query H_Tabel;
    // The layout over H_Tabel; its label QRLabel33 takes the month caption.
    report::Report QuickRep1;

private:
    void buildLayout();
    Forms& forms_;
};
