// The locks every write of timesheet hours takes, and the one order it takes them in.
//
// Several workstations save, change and delete journal entries and extra-work records and rebuild
// months of the timesheet at the same time. Each such write runs in one transaction and, before it
// reads anything it decides on, takes transaction-scoped advisory locks in this order:
//   1. the month-wide lock of each month whose timesheet rows it touches: exclusive for a rebuild of
//      the month, shared for a save, change or delete (so those never wait on each other there);
//   2. the worker-month lock of each worker and month whose rows it touches (a save waits only for
//      another write of the same worker's month);
//   3. rows (select … for update, then the writes).
// Within each step the keys are taken in ascending order. Taken this way no two writes can wait on
// each other in a circle, and a rebuild never runs beside a save of its month.
#pragma once

#include "domain/Month.h"

#include <QDate>
#include <QString>
#include <set>
#include <utility>

namespace data {
class Connection;
}

namespace domain {

// The rows of h_tabel a month-wide lock guards: the shift rows (from the journal) or the extra-work
// rows (from the extra-work records). The two kinds are written apart, so they have locks apart.
enum class TimesheetRows { Shift = 1, ExtraWork = 2 };

// A worker's month, as the worker-month lock knows it.
struct WorkerMonth {
    int worker = 0;
    int year = 0;
    int month = 0;
    auto operator<=>(const WorkerMonth&) const = default;
};
WorkerMonth workerMonth(int worker, const QDate& day);

// select pg_advisory_xact_lock(<worker>, <year*100+month>): the key of two 32-bit numbers.
QString workerMonthLockStatement(const WorkerMonth& month);
// select pg_advisory_xact_lock_shared(<key>) or pg_advisory_xact_lock(<key>): a key of one 64-bit
// number, a space the server keeps apart from the two-number keys, so it cannot meet a worker-month key.
QString monthLockStatement(TimesheetRows rows, const Month& month, bool exclusive);

// The advisory locks of one save, change or delete, gathered first and then taken in the order above.
class WriteLocks {
public:
    // The cell's month (shared) and the worker's month.
    void add(TimesheetRows rows, int worker, const QDate& day);
    // Takes them; waits while another transaction holds one. Must run inside a transaction.
    void take(data::Connection& connection) const;

private:
    std::set<std::pair<TimesheetRows, Month>> months_;
    std::set<WorkerMonth> workers_;
};

// The exclusive month-wide lock of a rebuild. Must run inside a transaction.
void lockMonthForRebuild(data::Connection& connection, TimesheetRows rows, const Month& month);

} // namespace domain
