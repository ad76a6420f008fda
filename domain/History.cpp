/*
 * Builds the SQL that records writes in piecework.history, and reads the history back. recordParts
 * wraps the caller's insert, update or delete in a CTE named h_after, which returns the written
 * rows with the worker and day expressions attached. It then builds a history insert that selects
 * from h_after. recorded and recordedReturning join the two parts into one statement, so the write
 * and its record run as one. A batch record is inserted on its own and its id is put in a
 * transaction-local setting. historyPageStatement and readHistory page the records newest first by
 * id, and historyColumns and historyValues give the thirteen fields of a record in one shared
 * order.
 */
#include "domain/History.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/MonthReads.h"

using data::sql::quoted;

namespace domain {

namespace {

// The nine history columns a recorded write fills. Time, workstation, user and profile are left
// out here, so these statements never supply them.
const QString kColumns = QStringLiteral(
    "insert into piecework.history(action, table_name, row_id, worker_number, worker_name, month, reason, "
    "before, after) ");

// The worker's number and name of a row's worker reference (the expression ref), by the one rule: a
// function of the program's schema holds the rule's text (the tests keep it the same as
// personNamedBy's), so that a write does not plan the lookup again with every statement.
QString workerOf(const QString& ref) {
    // The lateral join calls the function for each written row. Because it is a left join on true,
    // the row is kept even when the function returns nothing, and then hw.number and hw.name are
    // null.
    return QStringLiteral("left join lateral piecework.worker_named_by((%1)::bigint) hw on true").arg(ref);
}

QString textOrNull(const QString& text) {
    // Empty text becomes SQL null rather than an empty string, so a write without a reason records
    // null.
    return text.isEmpty() ? QStringLiteral("null") : quoted(text);
}

QString monthDate(const Month& month) {
    // A month as a date literal of its first day, the form in which the history's month column is
    // filled and compared.
    return QStringLiteral("date '%1'").arg(month.first().toString(Qt::ISODate));
}

} // namespace

// Maps each profile to its display name. Profile::None, and any value the switch does not list,
// gives an empty string.
QString profileName(login::Profile profile) {
    switch (profile) {
    case login::Profile::Full:
        return QStringLiteral("Полный доступ");
    case login::Profile::ReadOnly:
        return QStringLiteral("Просмотр");
    case login::Profile::Foreman:
        return QStringLiteral("Мастер");
    case login::Profile::FinishedProducts:
        return QStringLiteral("Готовая продукция");
    case login::Profile::None:
        break;
    }
    return QString();
}

namespace {

// The CTEs of a recorded write and the insert of its records. The rows written come back from the
// statement itself (an insert's as they are after, a delete's as they were before); only an update reads
// its rows before, by the condition, to meet them by key. Kept as plain as it can be: each write plans
// this statement again, under its locks.
std::pair<QString, QString> recordParts(const QString& statement, const QString& action,
                                        const HistoryTarget& target, const QString& before,
                                        const QString& reason) {
    // The first word of the statement decides how before and after are filled. A delete records
    // the row as before; an update with a condition reads the old rows; anything else, such as an
    // insert, records only after.
    const QString verb = statement.trimmed().section(u' ', 0, 0).toLower();
    // Without a worker or day expression the CTE still returns typed nulls, so h_worker and h_day
    // always exist for the select below.
    const QString worker = target.worker.isEmpty() ? QStringLiteral("null::bigint") : target.worker;
    const QString day = target.day.isEmpty() ? QStringLiteral("null::date") : target.day;
    // The written row as jsonb, without the two helper columns the CTE adds.
    const QString row = QStringLiteral("to_jsonb(a) - 'h_worker' - 'h_day'");
    // The statement must end where "returning" can follow. For "delete from accounts_dep.smena
    // where id=5", with worker w_id and day data, this gives "with h_after as (delete from
    // accounts_dep.smena where id=5 returning *, w_id as h_worker, data as h_day) ".
    QString ctes = QStringLiteral("with h_after as (%1 returning *, %2 as h_worker, %3 as h_day) ")
                       .arg(statement, worker, day);
    QString beforeValue = QStringLiteral("null::jsonb"), afterValue = row, joins;
    if (verb == QLatin1String("delete")) {
        beforeValue = row;
        afterValue = QStringLiteral("null::jsonb");
    } else if (verb == QLatin1String("update") && !before.isEmpty()) {
        // mid(5) drops the leading "with " so that the old-rows CTE comes first: "with h_before as
        // (select t.* from T t where C), h_after as (...)". All parts of one WITH statement see
        // the same snapshot, so h_before holds the rows as they stood before the update.
        ctes =
            QStringLiteral("with h_before as (select t.* from %1 t where %2), ").arg(target.table, before) +
            ctes.mid(5);
        // Old and new rows are matched by the target's key column. An update without a condition
        // skips this branch and records a null before.
        joins = QStringLiteral(" left join h_before b on b.%1=a.%1").arg(target.key);
        // A written row that matched no old row of the same key records null as its before.
        beforeValue = QStringLiteral("case when b.%1 is null then null else to_jsonb(b) end").arg(target.key);
    }
    // Rows of a table without a worker column record a null number and name.
    QString who = QStringLiteral("null, null");
    if (!target.worker.isEmpty()) {
        // With ownName set, coalesce falls back to the row's own name column when the lookup finds
        // no name.
        who = target.ownName.isEmpty()
                  ? QStringLiteral("hw.number, hw.name")
                  : QStringLiteral("hw.number, coalesce(hw.name, a.%1)").arg(target.ownName);
        joins += QLatin1Char(' ') + workerOf(QStringLiteral("a.h_worker"));
    }
    // The row id is a.id only when the key column is named id. The month is the first day of
    // h_day's month, or null when there is no day expression. The arguments fill %1 to %8 in
    // order, and the two who columns go into %4.
    return {ctes,
            kColumns + QStringLiteral("select %1, %2, %3, %4, date_trunc('month', a.h_day)::date, %5, %6, %7 "
                                      "from h_after a%8")
                           .arg(quoted(action), quoted(target.table),
                                target.key == QLatin1String("id") ? QStringLiteral("a.id")
                                                                  : QStringLiteral("null::bigint"),
                                who, textOrNull(reason), beforeValue, afterValue, joins)};
}

} // namespace

QString recorded(const QString& statement, const QString& action, const HistoryTarget& target,
                 const QString& before, const QString& reason) {
    // The history insert is the main statement and the write is its CTE: "with h_after as (...)
    // insert into piecework.history(...) select ... from h_after a".
    const auto [ctes, record] = recordParts(statement, action, target, before, reason);
    return ctes + record;
}

QString recordedReturning(const QString& statement, const QString& action, const HistoryTarget& target,
                          const QString& before, const QString& columns) {
    // This path never records a reason. The history insert becomes a third CTE, h_record, so the
    // outer select can return the written rows instead of the insert's result.
    const auto [ctes, record] = recordParts(statement, action, target, before, QString());
    // Every data-modifying CTE runs whether or not the outer select reads it.
    return ctes + QStringLiteral(", h_record as (") + record + QStringLiteral(") select ") + columns +
           QStringLiteral(" from h_after");
}

QString batchRecordStatement(const QString& action, const QString& table, const QDate& day, int rows) {
    // Row id, worker number and name, reason and before are all null. after holds the day as ISO
    // text and the row count, and month is the first day of the day's month.
    return kColumns + QStringLiteral("values (%1, %2, null, null, null, %3, null, null, "
                                     "jsonb_build_object('day', %4, 'rows', %5)) returning id")
                          .arg(quoted(action), quoted(table), monthDate(Month::of(day)),
                               quoted(day.toString(Qt::ISODate)), data::sql::integer(rows));
}

void recordBatch(data::Connection& connection, const QString& action, const QString& table, const QDate& day,
                 int rows) {
    // The batch record's id, read back through "returning id".
    const qint64 id = data::scalar(connection, batchRecordStatement(action, table, day, rows)).toLongLong();
    // With its third argument true, set_config lasts only until the current transaction ends. This
    // must therefore be called inside the transaction whose later writes are to carry the id.
    connection.execute(QStringLiteral("select set_config('piecework.batch', '%1', true)").arg(id));
}

const QStringList& historyColumns() {
    // Headings for the batch command, in the same order as historyValues; changing one list means
    // changing the other.
    static const QStringList columns{
        QStringLiteral("время"),   QStringLiteral("рабочее место"), QStringLiteral("пользователь"),
        QStringLiteral("профиль"), QStringLiteral("действие"),      QStringLiteral("таблица"),
        QStringLiteral("id"),      QStringLiteral("таб. номер"),    QStringLiteral("работник"),
        QStringLiteral("месяц"),   QStringLiteral("причина"),       QStringLiteral("до"),
        QStringLiteral("после"),
    };
    return columns;
}

QStringList historyValues(const HistoryRecord& r) {
    // Thirteen values that match historyColumns position by position; the record's id is not among
    // them.
    return {r.at,           r.workstation, r.osUser, r.profile, r.action, r.table, r.rowId,
            r.workerNumber, r.workerName,  r.month,  r.reason,  r.before, r.after};
}

QString historyPageStatement(const HistoryFilter& f, qint64 after, int limit) {
    QStringList where;
    // Keyset paging: the next page starts below the last id shown, so no offset has to be scanned.
    if (after > 0) where << QStringLiteral("id<%1").arg(after);
    if (f.since) where << QStringLiteral("at>=date '%1'").arg(f.since->toString(Qt::ISODate));
    // until is inclusive: the bound is the start of the following day, so any time on the until
    // day still matches.
    if (f.until) where << QStringLiteral("at<date '%1'").arg(f.until->addDays(1).toString(Qt::ISODate));
    if (f.month) where << QStringLiteral("month=%1").arg(monthDate(*f.month));
    // Text filters are quoted and compared for equality; an empty field adds no condition.
    if (!f.workerNumber.isEmpty()) where << QStringLiteral("worker_number=%1").arg(quoted(f.workerNumber));
    if (!f.table.isEmpty()) where << QStringLiteral("table_name=%1").arg(quoted(f.table));
    if (!f.action.isEmpty()) where << QStringLiteral("action=%1").arg(quoted(f.action));
    if (!f.workstation.isEmpty()) where << QStringLiteral("workstation=%1").arg(quoted(f.workstation));
    if (f.rowId) where << QStringLiteral("row_id=%1").arg(*f.rowId);
    // Times, months and jsonb come back as formatted text, so readHistory can read every column as
    // a string. With no filters the where clause is left out entirely.
    return QStringLiteral(
               "select id, to_char(at, 'DD.MM.YYYY HH24:MI:SS') as at_text, workstation, os_user, profile, "
               "action, table_name, row_id::text as row_id_text, worker_number, worker_name, to_char(month, "
               "'MM.YYYY') as "
               "month_text, reason, before::text as before_text, after::text as after_text from "
               "piecework.history%1 order by id desc limit %2")
        .arg(where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")),
             data::sql::integer(limit));
}

QList<HistoryRecord> readHistory(data::Connection& connection, const HistoryFilter& filter, qint64 after,
                                 int limit) {
    QList<HistoryRecord> records;
    // Rows are appended in the order the statement returns them, so the list stays newest first.
    forEachRow(connection, historyPageStatement(filter, after, limit), [&records](const ResultRow& row) {
        const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
        records << HistoryRecord{row.value(QStringLiteral("id")).toLongLong(),
                                 text("at_text"),
                                 text("workstation"),
                                 text("os_user"),
                                 text("profile"),
                                 text("action"),
                                 text("table_name"),
                                 text("row_id_text"),
                                 text("worker_number"),
                                 text("worker_name"),
                                 text("month_text"),
                                 text("reason"),
                                 text("before_text"),
                                 text("after_text")};
    });
    return records;
}

} // namespace domain
