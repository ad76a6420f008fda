/*
 * Keeps the record of closed months in piecework.closed_months. It reads them, refuses writes that
 * touch a closed month, and closes or reopens a month with a history entry. Closing and the
 * write-time check coordinate through one transaction-scoped PostgreSQL advisory lock. closeMonth
 * takes it exclusively, together with both timesheet month locks. refuseUsedInClosedMonth takes it
 * shared inside the caller's transaction. Reopening first copies the closed row, with the reopener
 * and the reason, into piecework.reopenings, then deletes it.
 */
#include "domain/ClosedMonths.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "data/Waits.h"
#include "domain/History.h"
#include "domain/LockOrder.h"
#include "domain/MonthReads.h"
#include "domain/Write.h"

namespace domain {

namespace {

// Renders month.first() in ISO form as an SQL date literal, the value the month column is compared
// with.
QString monthDate(const Month& month) {
    return QStringLiteral("date '%1'").arg(month.first().toString(Qt::ISODate));
}

// The server formats the columns as text, so readClosed parses only month_text, in the form
// "MM.YYYY".
const QString kColumns = QStringLiteral(
    "select to_char(month, 'MM.YYYY') as month_text, to_char(closed_at, 'DD.MM.YYYY HH24:MI') as "
    "closed_at_text, closed_by from piecework.closed_months");

QList<ClosedMonth> readClosed(data::Connection& connection, const QString& statement) {
    QList<ClosedMonth> closed;
    forEachRow(connection, statement, [&closed](const ResultRow& row) {
        // For "MM.YYYY", part 1 is the year and part 0 the month number, passed to Month in that
        // order. A missing part becomes 0 instead of throwing.
        const QStringList month = row.value(QStringLiteral("month_text")).toString().split(u'.');
        closed << ClosedMonth{Month{month.value(1).toInt(), month.value(0).toInt()},
                              row.value(QStringLiteral("closed_at_text")).toString(),
                              row.value(QStringLiteral("closed_by")).toString()};
    });
    return closed;
}

// The key of the closing lock ("pwclose").
constexpr qint64 kClosingKey = Q_INT64_C(0x7077636c6f7365);

const HistoryTarget kClosedMonths{QStringLiteral("piecework.closed_months"), QString(),
                                  QStringLiteral("month"), QStringLiteral("month")};

// Who closes or reopens, as the month's row names him.
QString whoWrites(const data::Writer& w) {
    const QString where = w.osUser + QLatin1Char('@') + w.workstation;
    // With no profile this gives "osUser@workstation"; otherwise it gives "profile,
    // osUser@workstation".
    return w.profile.isEmpty() ? where : QStringLiteral("%1, %2").arg(w.profile, where);
}

} // namespace

QString closedMessage(const ClosedMonth& c) {
    return QStringLiteral("Месяц %1 закрыт %2 (%3). Изменения — только после открытия месяца.")
        .arg(c.month.caption(), c.closedAt, c.closedBy);
}

QString closedNote(const ClosedMonth& c) {
    return QStringLiteral("Месяц закрыт %1").arg(c.closedAt);
}

QString closedMonthsStatement(const std::set<Month>& months) {
    QStringList dates;
    for (const Month& month : months)
        dates << monthDate(month);
    // Callers must pass at least one month, because an empty set would produce "in ()". That is
    // why refuseClosedMonths returns early.
    return kColumns +
           QStringLiteral(" where month in (%1) order by month").arg(dates.join(QStringLiteral(", ")));
}

void refuseClosedMonths(data::Connection& connection, const std::set<Month>& months) {
    if (months.empty()) return;
    const QList<ClosedMonth> closed = readClosed(connection, closedMonthsStatement(months));
    // Only the earliest closed month, by the query's order, is reported.
    if (!closed.isEmpty()) throw MonthClosedError(closed.first());
}

std::optional<ClosedMonth> closedMonth(data::Connection& connection, const Month& month) {
    const QList<ClosedMonth> closed = readClosed(connection, closedMonthsStatement({month}));
    if (closed.isEmpty()) return std::nullopt;
    return closed.first();
}

std::optional<ClosedMonth> closedMonthForNote(data::Connection& connection, const Month& month) {
    try {
        // The schema and table errors read as "not closed", so a note can be shown on a database
        // without the closed-months table.
        return closedMonth(connection, month);
    } catch (const data::DbError& e) {
        // 3F000: no such schema; 42P01: no such table.
        if (e.sqlState() == QLatin1String("3F000") || e.sqlState() == QLatin1String("42P01"))
            return std::nullopt;
        throw;
    }
}

QList<ClosedMonth> closedMonths(data::Connection& connection) {
    return readClosed(connection, kColumns + QStringLiteral(" order by month"));
}

bool reasonAccepted(const QString& reason) {
    return reason.trimmed().size() >= kLeastReasonLength;
}

ClosedMonth closeMonth(data::Connection& connection, const Month& month) {
    ClosedMonth closed;
    runWrite(connection, [&] {
        {
            // The waiting message lives only for this block, which covers acquiring the locks and
            // not the rest of the write.
            const data::WaitingFor waiting(
                connection, QStringLiteral("в этом месяце записывают на другом рабочем месте"));
            // The exclusive closing lock waits for every transaction holding it shared in
            // refuseUsedInClosedMonth. The two month locks then wait for shift and extra-work
            // writers in this month.
            connection.execute(closingLockStatement(true));
            for (TimesheetRows rows : {TimesheetRows::Shift, TimesheetRows::ExtraWork})
                connection.execute(monthLockStatement(rows, month, true));
        }
        // This is checked after the locks: of two racing closes, the second reads the first one's
        // committed row and fails.
        if (const std::optional<ClosedMonth> already = closedMonth(connection, month))
            throw data::DbError(QStringLiteral("Месяц %1 уже закрыт %2 (%3).")
                                    .arg(month.caption(), already->closedAt, already->closedBy));
        connection.execute(
            recorded(QStringLiteral("insert into piecework.closed_months(month, closed_by) "
                                    "values (%1, %2)")
                         .arg(monthDate(month), data::sql::quoted(whoWrites(connection.writer()))),
                     action::kClose, kClosedMonths));
        // The row inserted above is visible in this transaction, so the optional holds a value,
        // and rereading returns the server-set closing time as text.
        closed = *closedMonth(connection, month);
        return true;
    });
    return closed;
}

void reopenMonth(data::Connection& connection, const Month& month, const QString& reason) {
    // The reason is checked before any database work, by its trimmed length, so spaces alone do
    // not count.
    if (!reasonAccepted(reason))
        throw data::DbError(
            QStringLiteral("Причина открытия месяца — не короче %1 символов.").arg(kLeastReasonLength));
    runWrite(connection, [&] {
        const std::optional<ClosedMonth> closed = closedMonth(connection, month);
        // A month that is not closed fails here, before anything is written.
        if (!closed) throw data::DbError(QStringLiteral("Месяц %1 не закрыт.").arg(month.caption()));
        const QString condition = QStringLiteral("month=%1").arg(monthDate(month));
        // The copy is made before the delete and in the same write, so the original closed_at and
        // closed_by are kept with the reopener and the reason.
        connection.execute(
            QStringLiteral(
                "insert into piecework.reopenings(month, closed_at, closed_by, reopened_by, reason) "
                "select month, closed_at, closed_by, %1, %2 from piecework.closed_months where %3")
                .arg(data::sql::quoted(whoWrites(connection.writer())), data::sql::quoted(reason.trimmed()),
                     condition));
        connection.execute(recorded(QStringLiteral("delete from piecework.closed_months where ") + condition,
                                    action::kReopen, kClosedMonths, condition, reason.trimmed()));
        return true;
    });
}

void refuseUsedInClosedMonth(data::Connection& connection, const QString& used) {
    // The lock taken below is transaction-scoped, so outside a transaction it would be released at
    // once.
    Q_ASSERT(connection.inTransaction());
    // A close takes the closing lock exclusively: it waits until this transaction ends, and this one
    // reads every close committed before it.
    {
        const data::WaitingFor waiting(connection, QStringLiteral("месяц закрывают на другом рабочем месте"));
        // The shared form lets many writers check at once while still blocking a close until they
        // end.
        connection.execute(closingLockStatement(false));
    }
    const QList<ClosedMonth> closed =
        readClosed(connection, kColumns + QStringLiteral(" c where %1 order by month limit 1").arg(used));
    if (!closed.isEmpty()) throw MonthClosedError(closed.first());
}

QString closingLockStatement(bool exclusive) {
    // exclusive gives pg_advisory_xact_lock and otherwise pg_advisory_xact_lock_shared; both are
    // released when the transaction ends.
    return QStringLiteral("select pg_advisory_xact_lock%1(%2)")
        .arg(exclusive ? QString() : QStringLiteral("_shared"), data::sql::integer(kClosingKey));
}

} // namespace domain
