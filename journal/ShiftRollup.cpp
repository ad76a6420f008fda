/*
 * Builds the SQL statements that keep a worker's shift row in accounts_dep.h_tabel in step with
 * the journal, and runs them through the data module. shiftRow picks the row by worker, shift,
 * month and year, and each day statement adds the column d{N} for the cell's day of month.
 * Counting runs on the Control query and every write runs on H_Tabel_ins.
 */
#include "journal/ShiftRollup.h"

#include "data/Sql.h"
#include "journal/Unit1.h"
#include "startup/Unit6.h"
#include "timesheets/Rollup.h"

using data::sql::integer;

namespace journal {

namespace {

// The where clause shared by the count, update, clear and delete statements, so each of them
// addresses the same row. For example, worker 7 on shift 2 on a day in March gives w_id=7 and
// smena=2 and month=3 and year= followed by that date's year.
QString shiftRow(const ShiftCell& cell) {
    return QStringLiteral("w_id=%1 and smena=%2 and month=%3 and year=%4")
        .arg(integer(cell.worker), integer(cell.shift), integer(cell.day.month()), integer(cell.day.year()));
}

// Every write goes through this one query object: the statement replaces its text and is executed
// at once.
void run(TDataModule6& module, const QString& statement) {
    module.H_Tabel_ins.setText(statement);
    module.H_Tabel_ins.execute();
}

} // namespace

QString shiftRowCountStatement(const ShiftCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + shiftRow(cell);
}

QString shiftSetDayStatement(const ShiftCell& cell, int hours) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), shiftRow(cell));
}

QString shiftInsertRowStatement(const ShiftCell& cell, int hours) {
    return QStringLiteral(
               "insert into accounts_dep.h_tabel(smena, w_id, month, year, d%1) values(%2, %3, %4, %5, %6)")
        .arg(integer(cell.day.day()), integer(cell.shift), integer(cell.worker), integer(cell.day.month()),
             integer(cell.day.year()), integer(hours));
}

QString shiftClearDayStatement(const ShiftCell& cell) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=null where %2")
        .arg(integer(cell.day.day()), shiftRow(cell));
}

QString shiftDeleteEmptyRowStatement(const ShiftCell& cell) {
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(shiftRow(cell), rollup::noDayHoldsHours());
}

void rollUpSavedEntry(TDataModule6& module, const ShiftCell& cell) {
    data::Query& control = module.Control;
    control.close();
    control.clear();
    control.add(shiftRowCountStatement(cell));
    control.open();
    // Control is closed before the hours are summed, because the sum is read on Control too.
    const int rows = control.fieldByName(QStringLiteral("cnt")).asInteger();
    control.close();
    const int hours = workerDayHours(module, cell.worker, cell.shift, cell.day);
    // A count of 0 means the worker has no row for that shift and month yet, so one is inserted
    // holding only this day; otherwise the day column of the existing row is overwritten.
    run(module, rows != 0 ? shiftSetDayStatement(cell, hours) : shiftInsertRowStatement(cell, hours));
}

void rollUpLeftCell(TDataModule6& module, const ShiftCell& cell) {
    const int hours = workerDayHours(module, cell.worker, cell.shift, cell.day);
    // If other entries still hold hours in the cell, their sum simply replaces the day's value.
    if (hours != 0) {
        run(module, shiftSetDayStatement(cell, hours));
        return;
    }
    // With no hours left, the day is nulled first so that the delete's no-day-holds-hours
    // condition can match; a row that still has hours on other days survives the delete.
    run(module, shiftClearDayStatement(cell));
    run(module, shiftDeleteEmptyRowStatement(cell));
}

} // namespace journal
