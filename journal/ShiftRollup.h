// The shift rows of the monthly timesheet follow the journal: after an entry is saved, the day cell
// of the worker's shift row gets the hours of all his entries of that date and shift.
//
// The roll-ups run inside the transaction of the write they follow, which holds the worker's month
// lock (timesheets/Rollup.h), so two workstations cannot both find no row and both insert one.
#pragma once

#include <QDate>
#include <QString>

class TDataModule6;

namespace journal {

// One day cell of a worker's shift row: worker, shift 1 to 4, the day (its month and year name the row).
struct ShiftCell {
    int worker = 0;
    int shift = 0;
    QDate day;
    bool operator==(const ShiftCell&) const = default;
};

// select count(w_id) as cnt from accounts_dep.h_tabel where ... (the worker's shift row of the month)
QString shiftRowCountStatement(const ShiftCell& cell);
// update accounts_dep.h_tabel set d{N}={hours} where ...
QString shiftSetDayStatement(const ShiftCell& cell, int hours);
// insert into accounts_dep.h_tabel(smena, w_id, month, year, d{N}) values(...)
QString shiftInsertRowStatement(const ShiftCell& cell, int hours);
// update accounts_dep.h_tabel set d{N}=null where ...
QString shiftClearDayStatement(const ShiftCell& cell);
// Deletes the row once none of its days holds hours.
QString shiftDeleteEmptyRowStatement(const ShiftCell& cell);

// The roll-up of a saved entry: counts the worker's row on Control, sums his hours of the day on
// Control, then sets the day (the row exists) or inserts the row with that day, through H_Tabel_ins.
void rollUpSavedEntry(TDataModule6& module, const ShiftCell& cell);

// The roll-up of a cell an entry has left (moved to another worker, shift or date): the day gets
// the hours that remain there; with none it is cleared, and the row goes once no day holds hours.
void rollUpLeftCell(TDataModule6& module, const ShiftCell& cell);

} // namespace journal
