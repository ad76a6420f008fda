// The month rebuild: the rebuild of one kind of rows of the monthly table accounts_dep.h_tabel from
// the records their hours come from: the shift rows from the journal (accounts_dep.smena), the
// extra-work rows from the extra-work records (accounts_dep.fatigue).
//
// The rebuild takes the month's exclusive month-wide lock of the kind (domain/LockOrder.h), so it runs
// neither beside another rebuild of the month nor beside a save, change or delete that touches the
// month's rows of the kind. Then one statement writes the month's rows of the kind again, one per key, each
// day's cell the sum of that day's hours: the server does the work, in one round trip. A key whose hours are
// all empty on a day writes nothing for that day (and no row when it has no hours on any day). Everything
// runs in one transaction: a failure leaves the month as it was.
#pragma once

#include "domain/LockOrder.h"
#include "domain/Month.h"
#include "domain/Write.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace data {
class Connection;
} // namespace data

namespace domain {

// One column of the row key: the h_tabel column and the source expression it is filled from.
struct KeyColumn {
    QString column;
    QString source;
};

// A kind of h_tabel rows and where their hours come from.
struct RowKind {
    QString ownRows; // the condition on h_tabel that picks the kind's rows, e.g. "h_tabel.smena>0"
    QString source;  // the records with their alias, e.g. "accounts_dep.smena s"
    QString day;     // the records' date, e.g. "s.data"
    QString hours;   // the hours of a record, e.g. "s.time"
    QString records; // which records count, each by itself, e.g. "s.smena>0 and exists (…s.i_id)"
    QString checks;  // which keys' records count, by what the key names, e.g. "exists (…s.w_id)"
    std::vector<KeyColumn> key; // the columns that tell the kind's rows of a month apart
    TimesheetRows lock;         // the month-wide lock that guards the kind's rows
};

// Shift rows: one per worker reference and shift 1 to 4, from the journal's entries (i_type and i_night
// keep their defaults). Only entries of a shift 1 to 4, with hours, whose reference names a person and
// whose product and price row exist count; the month check lists the others.
const RowKind& shiftRows();
// Extra-work rows: one per worker reference, kind of extra work (7777, 7778) and night flag, from the
// extra-work records (smena keeps its default 0). Only records with hours, a night flag and a kind that
// exists, whose reference names a person, count; the month check lists the others.
const RowKind& extraWorkRows();

// Which records count: records and checks together.
QString countedRecords(const RowKind& kind);

// "coalesce(d1, 0)=0 and ... and coalesce(d31, 0)=0": a timesheet row none of whose days holds hours.
QString noDayHoldsHours();

// "delete from accounts_dep.h_tabel where {ownRows} and month={m} and year={y}"
QString deleteMonthStatement(const RowKind& kind, const Month& month);
// The month's rows of the kind written again in one statement, with its history record: the rows the
// records make, one per key with each day's sum of the hours, met with the month's rows by key; a row
// that already holds them is kept, the other rows go and the missing ones are written, and the rows
// that went and came are recorded (nothing when none changed). Keys without hours on any day write no
// row. The checks are asked of each key once its records are summed: asked of each record they left the
// planner guessing how many records pass, and a low guess made it sort them all.
QString rebuildRowsStatement(const RowKind& kind, const Month& month);

// Checks of the month's rows of the kind against the records their hours come from, each a count in
// the column cnt; with workers given, only those workers' rows and records count.
// The keys that have more than one row.
QString duplicateRowsStatement(const RowKind& kind, const Month& month, const QList<int>& workers = {});
// The day cells whose hours differ from the sum of their records' hours (an empty cell, a missing row
// and no hours all count as 0).
QString differingCellsStatement(const RowKind& kind, const Month& month, const QList<int>& workers = {});

// Takes the month's exclusive lock and writes the month's rows of the kind again (rebuildRowsStatement),
// then calls progress(day) for each day written; all inside one transaction. A
// database failure rolls everything back and is raised (data::DbError); a deadlock or serialization
// failure is retried once first. The seam is called once locked and once written. Returns the number of
// statements sent (the lock and the transaction's own statements not counted).
int rebuildMonth(data::Connection& connection, const RowKind& kind, const Month& month,
                 const std::function<void(int day)>& progress = {}, const WriteSeam& seam = {});

} // namespace domain
