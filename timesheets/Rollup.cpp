/*
 * Builds the SQL of the timesheet roll-up and runs it on the caller's connection, inside the
 * caller's transaction. writeExtraWork drives the path: it gathers each cell's worker month, takes
 * those month locks through lockWorkerMonths, runs the caller's write, then hands each distinct
 * cell to rollUpExtraWork. That roll-up reads the day's summed hours and whether the month row
 * exists, and from the pair picks an update, an insert, or a clear followed by a delete.
 */
#include "timesheets/Rollup.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"

#include <QStringList>
#include <algorithm>

using data::sql::integer;

namespace rollup {

WorkerMonth workerMonth(int worker, const QDate& day) {
    return {worker, day.year(), day.month()};
}

QString workerMonthLockStatement(const WorkerMonth& month) {
    // The second key is year*100+month. Month 3 of year Y gives Y*100+3, and because months stay
    // below 100, no two months share a key. The qint64 cast makes the product 64-bit.
    return QStringLiteral("select pg_advisory_xact_lock(%1, %2)")
        .arg(integer(month.worker), integer(qint64(month.year) * 100 + month.month));
}

void lockWorkerMonths(data::Connection& connection, std::vector<WorkerMonth> months) {
    Q_ASSERT(connection.inTransaction()); // outside a transaction the lock would end at once
    // The sort uses WorkerMonth's defaulted ordering: worker, then year, then month. unique only
    // drops neighbours, so the sort must come first; the loop then runs one lock statement per
    // distinct worker month.
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    for (const WorkerMonth& month : months)
        connection.execute(workerMonthLockStatement(month));
}

void lockWorkerMonth(data::Connection& connection, int worker, const QDate& day) {
    lockWorkerMonths(connection, {workerMonth(worker, day)});
}

QString noDayHoldsHours() {
    QStringList empty;
    // A null day counts as 0, so a row matches only when every one of the 31 columns is null or
    // zero.
    for (int d = 1; d <= 31; ++d)
        empty << QStringLiteral("coalesce(d%1, 0)=0").arg(d);
    return empty.join(QLatin1String(" and "));
}

namespace {

// The worker's extra-work row of the kind, night flag and month.
QString extraWorkRow(const ExtraWorkCell& cell) {
    return QStringLiteral("w_id=%1 and i_type=%2 and month=%3 and year=%4 and i_night=%5")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.day.month()), integer(cell.day.year()),
             integer(cell.night));
}

// Reads one integer of a one-row statement; no row reads as 0.
int readInteger(data::Connection& connection, const QString& statement, const QString& column) {
    data::Query query(connection);
    query.setText(statement);
    query.open();
    return query.fieldByName(column).asInteger();
}

} // namespace

QString extraWorkDayHoursStatement(const ExtraWorkCell& cell) {
    // When the worker has no such records on that day, the group by yields no row, and readInteger
    // then reads 0 hours.
    return QStringLiteral(
               "select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =%1  and f.id_o=%2 "
               "and i_night=%3 and f.d_date =to_date('%4', 'DD.MM.YYYY') group by f.id_p, f.d_date")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.night), data::sql::date(cell.day));
}

QString extraWorkRowCountStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + extraWorkRow(cell);
}

QString extraWorkSetDayStatement(const ExtraWorkCell& cell, int hours) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), extraWorkRow(cell));
}

QString extraWorkClearDayStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=null where %2")
        .arg(integer(cell.day.day()), extraWorkRow(cell));
}

QString extraWorkDeleteEmptyRowStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(extraWorkRow(cell), noDayHoldsHours());
}

QString extraWorkInsertRowStatement(const ExtraWorkCell& cell, int hours) {
    return QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d%1, i_night) "
                          "values(%2, %3, %4, %5, %6, %7)")
        .arg(integer(cell.day.day()), integer(cell.kind), integer(cell.worker), integer(cell.day.month()),
             integer(cell.day.year()), integer(hours), integer(cell.night));
}

void rollUpExtraWork(data::Connection& connection, const ExtraWorkCell& cell) {
    const int hours = readInteger(connection, extraWorkDayHoursStatement(cell), QStringLiteral("tim"));
    const bool rowExists =
        readInteger(connection, extraWorkRowCountStatement(cell), QStringLiteral("cnt")) != 0;
    // There are four cases. Hours with a row update the day, and hours without a row insert one.
    // No hours with a row clears the day, and no hours without a row writes nothing.
    if (hours != 0) {
        connection.execute(rowExists ? extraWorkSetDayStatement(cell, hours)
                                     : extraWorkInsertRowStatement(cell, hours));
    } else if (rowExists) {
        connection.execute(extraWorkClearDayStatement(cell));
        // This runs after the clear so the emptiness test sees the day just nulled. A row that
        // still holds hours on other days is kept.
        connection.execute(extraWorkDeleteEmptyRowStatement(cell));
    }
}

void writeExtraWork(data::Connection& connection, data::Command& statement,
                    const std::vector<ExtraWorkCell>& cells) {
    std::vector<WorkerMonth> months;
    for (const ExtraWorkCell& cell : cells)
        months.push_back(workerMonth(cell.worker, cell.day));
    // The locks come before the caller's statement, so the write and the roll-up reads after it
    // all happen while the months are held.
    lockWorkerMonths(connection, std::move(months));
    statement.execute();
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (std::find(cells.begin(), cells.begin() + i, cells[i]) == cells.begin() + i)
            rollUpExtraWork(connection, cells[i]);
}

} // namespace rollup
