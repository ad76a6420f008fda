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
//
// The locks of a write travel in one statement: it tries them in that order and stops at the first one
// another transaction holds, so it holds a prefix of the list and nothing out of order. Only then does
// the write wait, for that lock alone (saying what it waits for), and try the rest again the same way.
// A write nobody is in the way of takes all its locks in one round trip.
#pragma once

#include "domain/Month.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <set>
#include <utility>
#include <vector>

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

// The advisory locks of one write, gathered first and then taken in the order above.
class WriteLocks {
public:
    // The cell's month (shared) and the worker's month.
    void add(TimesheetRows rows, int worker, const QDate& day);
    // The month's exclusive lock, as a rebuild (or the closing of the month) takes it.
    void addExclusive(TimesheetRows rows, const Month& month);
    // Select items that ride in the statement taking the last lock, e.g. a check of the month's state
    // ("exists (select 1 from … where …)"): take() returns their values in the order given. They see
    // the rows committed when that statement began; when the write had to wait for a lock, they are
    // read by a statement of their own after the locks, so they see what the holder committed.
    void alsoSelect(const QString& item) { alsoSelect_ << item; }
    // Takes them; waits while another transaction holds one. Must run inside a transaction. The values
    // of the alsoSelect items, in their order.
    QVariantList take(data::Connection& connection) const;

    // One lock: the call that waits for it, the call that only tries it, and what a wait for it waits for.
    struct Lock {
        QString wait;
        QString attempt;
        QString waitingFor;
    };
    // The locks in the order they are taken.
    std::vector<Lock> inOrder() const;
    // The statement that tries the locks from the given one on, in order (and reads the alsoSelect items
    // when asked): its first column is the number of locks it took, one more when it took them all and
    // one of their months is closed; it stops at the first one held elsewhere.
    QString attemptStatement(const std::vector<Lock>& locks, std::size_t from, bool withItems) const;

private:
    // The months of the month-wide locks.
    std::set<Month> monthsLocked() const;
    // The condition that holds when one of them is closed (empty when there are none).
    QString closedCheck() const;
    // The month-wide keys, each true when its lock is exclusive.
    std::map<std::pair<TimesheetRows, Month>, bool> months_;
    std::set<WorkerMonth> workers_;
    QStringList alsoSelect_;
};

// The exclusive month-wide lock of a rebuild, with the rebuild's alsoSelect items (their values are
// returned). Must run inside a transaction.
QVariantList lockMonthForRebuild(data::Connection& connection, TimesheetRows rows, const Month& month,
                                 const QStringList& alsoSelect = {});
// The shared month-wide lock of a write of the month's records that touches no timesheet row (pricing
// average piecework). Must run inside a transaction.
void lockMonthForWrite(data::Connection& connection, TimesheetRows rows, const Month& month);
// Every taking of locks above refuses a month that is closed (domain/ClosedMonths.h, MonthClosedError),
// read once the locks are held: in the statement that takes the last of them, through a function that
// reads with a snapshot of its own.

} // namespace domain
