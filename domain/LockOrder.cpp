#include "domain/LockOrder.h"

#include "data/Connection.h"
#include "data/Sql.h"
#include "data/Waits.h"
#include "domain/ClosedMonths.h"

#include <QSqlQuery>
#include <stdexcept>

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

// Outside a transaction a transaction-scoped lock would end with its own statement and guard nothing:
// refused in every build, before any lock is asked for.
void requireTransaction(const data::Connection& connection) {
    if (!connection.inTransaction())
        throw std::logic_error("write locks taken outside a transaction would guard nothing");
}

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
    months_.emplace(std::pair{rows, Month::of(day)}, false);
    workers_.insert(workerMonth(worker, day));
}

void WriteLocks::addExclusive(TimesheetRows rows, const Month& month) {
    months_[{rows, month}] = true;
}

std::vector<WriteLocks::Lock> WriteLocks::inOrder() const {
    std::vector<Lock> locks;
    // std::map and std::set iterate in ascending order; the month keys ascend with (rows, month) as well.
    for (const auto& [key, exclusive] : months_) {
        const QString wait = monthLockStatement(key.first, key.second, exclusive).mid(7); // after "select "
        locks.push_back(
            {wait, QStringLiteral("pg_try_") + wait.mid(3), exclusive ? kMonthWritten : kMonthRebuilt});
    }
    for (const WorkerMonth& month : workers_) {
        const QString wait = workerMonthLockStatement(month).mid(7);
        locks.push_back({wait, QStringLiteral("pg_try_") + wait.mid(3), kWorkerMonthWritten});
    }
    return locks;
}

QString WriteLocks::attemptStatement(const std::vector<Lock>& locks, std::size_t from, bool withItems) const {
    // A CASE tries its conditions in order and stops at the first that holds.
    QString taken = QStringLiteral("case");
    for (std::size_t i = from; i < locks.size(); ++i)
        taken += QStringLiteral(" when not %1 then %2").arg(locks[i].attempt).arg(i - from);
    // Asked only once every lock is taken (a CASE stops at the first condition that holds).
    const QString closed = closedCheck();
    if (!closed.isEmpty())
        taken += QStringLiteral(" when %1 then %2").arg(closed).arg(locks.size() - from + 1);
    taken += QStringLiteral(" else %1 end").arg(locks.size() - from);
    QStringList items{from < locks.size() ? taken : QStringLiteral("0")};
    if (withItems) items << alsoSelect_;
    return QStringLiteral("select ") + items.join(QLatin1String(", "));
}

QVariantList WriteLocks::take(data::Connection& connection) const {
    requireTransaction(connection);
    const std::vector<Lock> locks = inOrder();
    const QString closed = closedCheck();
    if (locks.empty() && alsoSelect_.isEmpty()) return {};
    const auto valuesOf = [this](QSqlQuery& query, int first) {
        QVariantList values;
        for (qsizetype i = 0; i < alsoSelect_.size(); ++i)
            values << query.value(first + int(i));
        return values;
    };
    // A month closed meanwhile refuses the write; read under the locks a close takes exclusively.
    const auto refuse = [&] { refuseClosedMonths(connection, monthsLocked()); };
    std::size_t from = 0;
    bool waited = false;
    bool closedAsked = false; // under every lock, by an attempt that took the rest
    while (!waited || from < locks.size()) {
        QSqlQuery attempt = connection.exec(attemptStatement(locks, from, !waited));
        attempt.next();
        const std::size_t taken = attempt.value(0).toUInt();
        if (taken > locks.size() - from) refuse(); // every lock taken, a month closed
        closedAsked = taken == locks.size() - from;
        from += std::min(taken, locks.size() - from);
        if (from == locks.size() && !waited) return valuesOf(attempt, 1);
        if (from == locks.size()) break;
        // Held elsewhere: wait for this one, then try the rest again. When it is the last and nothing
        // else is read, the month's state is read by the waiting statement, once the lock is granted
        // (a CASE evaluates its condition first).
        const data::WaitingFor waiting(connection, locks[from].waitingFor);
        const bool last = from + 1 == locks.size() && alsoSelect_.isEmpty() && !closed.isEmpty();
        if (!last) {
            connection.execute(QStringLiteral("select ") + locks[from].wait);
            waited = true;
            ++from;
            continue;
        }
        QSqlQuery granted =
            connection.exec(QStringLiteral("select case when %1::text is null then false else %2 end")
                                .arg(locks[from].wait, closed));
        granted.next();
        if (granted.value(0).toBool()) refuse();
        return {};
    }
    // After a wait the items are read once every lock is held, so they see what the holder committed;
    // the month's state too, unless the attempt that took the last locks asked it already.
    const bool askClosed = !closed.isEmpty() && !closedAsked;
    if (alsoSelect_.isEmpty() && !askClosed) return {};
    QSqlQuery after =
        connection.exec(QStringLiteral("select ") +
                        (QStringList(alsoSelect_) << (askClosed ? closed : QStringLiteral("false")))
                            .join(QLatin1String(", ")));
    after.next();
    if (after.value(int(alsoSelect_.size())).toBool()) refuse();
    return valuesOf(after, 0);
}

void lockMonthForWrite(data::Connection& connection, TimesheetRows rows, const Month& month) {
    Q_ASSERT(connection.inTransaction());
    {
        const data::WaitingFor waiting(connection, kMonthRebuilt);
        connection.execute(monthLockStatement(rows, month, false));
    }
    refuseClosedMonths(connection, {month});
}

std::set<Month> WriteLocks::monthsLocked() const {
    std::set<Month> months;
    for (const auto& entry : months_)
        months.insert(entry.first.second);
    return months;
}

QString WriteLocks::closedCheck() const {
    QStringList dates;
    for (const Month& month : monthsLocked())
        dates << month.first().toString(Qt::ISODate);
    if (dates.isEmpty()) return QString();
    return QStringLiteral("piecework.month_closed('{%1}')").arg(dates.join(QLatin1Char(',')));
}

QVariantList lockMonthForRebuild(data::Connection& connection, TimesheetRows rows, const Month& month,
                                 const QStringList& alsoSelect) {
    WriteLocks locks;
    locks.addExclusive(rows, month);
    for (const QString& item : alsoSelect)
        locks.alsoSelect(item);
    return locks.take(connection);
}

} // namespace domain
