#include "domain/LockOrder.h"

#include "data/Connection.h"
#include "data/Sql.h"
#include "data/Waits.h"

using data::sql::integer;

namespace domain {

namespace {

// The month-wide keys: "piece" in the high bytes, then the kind of rows and the month.
constexpr qint64 kMonthKeyBase = Q_INT64_C(0x7069656365000000);

qint64 monthKey(TimesheetRows rows, const Month& month) {
    return kMonthKeyBase + qint64(rows) * 1000000 + qint64(month.year) * 100 + month.month;
}

// What each lock waits for, as the operator reads it: a save's shared month lock waits only for a
// rebuild (or the closing of the month), a rebuild's exclusive one for the saves under way.
const QString kMonthRebuilt = QStringLiteral("месяц перестраивается на другом рабочем месте");
const QString kMonthWritten = QStringLiteral("в этом месяце записывают на другом рабочем месте");
const QString kWorkerMonthWritten =
    QStringLiteral("часы этого работника за месяц записывают на другом рабочем месте");

} // namespace

WorkerMonth workerMonth(int worker, const QDate& day) {
    return {worker, day.year(), day.month()};
}

QString workerMonthLockStatement(const WorkerMonth& month) {
    return QStringLiteral("select pg_advisory_xact_lock(%1, %2)")
        .arg(integer(month.worker), integer(qint64(month.year) * 100 + month.month));
}

QString monthLockStatement(TimesheetRows rows, const Month& month, bool exclusive) {
    return QStringLiteral("select pg_advisory_xact_lock%1(%2)")
        .arg(exclusive ? QString() : QStringLiteral("_shared"), integer(monthKey(rows, month)));
}

void WriteLocks::add(TimesheetRows rows, int worker, const QDate& day) {
    months_.insert({rows, Month::of(day)});
    workers_.insert(workerMonth(worker, day));
}

void WriteLocks::take(data::Connection& connection) const {
    Q_ASSERT(connection.inTransaction()); // outside a transaction a lock would end at once
    // std::set iterates in ascending order; the month keys ascend with (rows, month) as well.
    {
        const data::WaitingFor waiting(connection, kMonthRebuilt);
        for (const auto& [rows, month] : months_)
            connection.execute(monthLockStatement(rows, month, false));
    }
    const data::WaitingFor waiting(connection, kWorkerMonthWritten);
    for (const WorkerMonth& month : workers_)
        connection.execute(workerMonthLockStatement(month));
}

void lockMonthForRebuild(data::Connection& connection, TimesheetRows rows, const Month& month) {
    Q_ASSERT(connection.inTransaction());
    const data::WaitingFor waiting(connection, kMonthWritten);
    connection.execute(monthLockStatement(rows, month, true));
}

} // namespace domain
