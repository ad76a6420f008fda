// Timesheet roll-ups: the hours of journal entries and extra-work records carried into the day cells of
// the monthly table accounts_dep.h_tabel.
//
// Several workstations roll up at the same time, and a roll-up reads sums and rows before it writes.
// So every roll-up runs inside the transaction of the write it follows, and before reading anything it
// takes the month lock of each worker it touches: a transaction-scoped advisory lock keyed by the
// worker and the month, released when the transaction commits or rolls back. Shift rows and
// extra-work rows of a worker's month share the one lock.
#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace data {
class Command;
class Connection;
} // namespace data

namespace rollup {

// A worker's month, as the lock knows it.
struct WorkerMonth {
    int worker = 0;
    int year = 0;
    int month = 0;
    auto operator<=>(const WorkerMonth&) const = default;
};

WorkerMonth workerMonth(int worker, const QDate& day);

// select pg_advisory_xact_lock(<worker>, <year*100+month>)
QString workerMonthLockStatement(const WorkerMonth& month);

// Takes the month locks of the workers, each once and in ascending order (so two roll-ups over the
// same workers cannot wait on each other), and holds them until the current transaction ends. Waits
// while another workstation holds one of them. Must be called inside a transaction.
void lockWorkerMonths(data::Connection& connection, std::vector<WorkerMonth> months);
void lockWorkerMonth(data::Connection& connection, int worker, const QDate& day);

// "coalesce(d1, 0)=0 and ... and coalesce(d31, 0)=0": a timesheet row none of whose days holds hours.
QString noDayHoldsHours();

// One day cell of a worker's extra-work row: kind 7777 (housekeeping work) or 7778 (average
// piecework), night flag 0 or 1.
struct ExtraWorkCell {
    int worker = 0;
    int kind = 0;
    int night = 0;
    QDate day;
    bool operator==(const ExtraWorkCell&) const = default;
};

// The statements of the extra-work roll-up.
QString extraWorkDayHoursStatement(const ExtraWorkCell& cell); // column tim
QString extraWorkRowCountStatement(const ExtraWorkCell& cell); // column cnt
QString extraWorkSetDayStatement(const ExtraWorkCell& cell, int hours);
QString extraWorkClearDayStatement(const ExtraWorkCell& cell);
QString extraWorkDeleteEmptyRowStatement(const ExtraWorkCell& cell);
QString extraWorkInsertRowStatement(const ExtraWorkCell& cell, int hours);

// Sets the cell to the hours the worker's records of that kind and night flag hold on that day: the
// row's day is updated when the row exists, the row is inserted when it does not and there are hours.
// A day left without hours is cleared, and the row goes once none of its days holds hours. Runs
// inside the caller's transaction, which holds the worker's month lock.
void rollUpExtraWork(data::Connection& connection, const ExtraWorkCell& cell);

// Writes extra-work records and carries them into the timesheet, inside the caller's transaction:
// takes the month locks of the cells' workers, runs the statement, then rolls up every cell it
// touched (the cells a change left as well as those it reached).
void writeExtraWork(data::Connection& connection, data::Command& statement,
                    const std::vector<ExtraWorkCell>& cells);

} // namespace rollup
