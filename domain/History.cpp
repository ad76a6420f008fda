#include "domain/History.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/MonthReads.h"
#include "domain/WorkerIdentity.h"

using data::sql::quoted;

namespace domain {

namespace {

const QString kColumns = QStringLiteral(
    "insert into piecework.history(action, table_name, row_id, worker_number, worker_name, month, reason, "
    "before, after) ");

// The worker's number and name of a row's worker reference (the expression ref), by the one rule.
QString workerOf(const QString& ref) {
    return QStringLiteral("left join %1 on hw.w_ref=(%2)::bigint left join cmn_contractor.person hp on "
                          "hp.id=hw.w_person")
        .arg(workerReferences(QStringLiteral("hw")), ref);
}

QString textOrNull(const QString& text) {
    return text.isEmpty() ? QStringLiteral("null") : quoted(text);
}

QString monthDate(const Month& month) {
    return QStringLiteral("date '%1'").arg(month.first().toString(Qt::ISODate));
}

} // namespace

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

// The CTEs of a recorded write (h_before, h_after, h_rows) and the insert of its records.
std::pair<QString, QString> recordParts(const QString& statement, const QString& action,
                                        const HistoryTarget& target, const QString& before,
                                        const QString& reason) {
    const auto column = [](const QString& expression, const QString& fallback) {
        return expression.isEmpty() ? fallback : expression;
    };
    const QString worker = column(target.worker, QStringLiteral("null::bigint"));
    const QString day = column(target.day, QStringLiteral("null::date"));
    // The rows before and after meet by id; each side's worker and day, the after side's first.
    return {QStringLiteral(
                "with h_before as (select t.*, %4 as h_worker, %5 as h_day from %2 t where %3), "
                "h_after as (%1 returning *, %4 as h_worker, %5 as h_day), "
                "h_rows as (select %6 as id, coalesce(a.h_worker, b.h_worker) as worker, "
                "coalesce(a.h_day, b.h_day) as day, "
                "case when b.%7 is null then null else to_jsonb(b) - 'h_worker' - 'h_day' end as before, "
                "case when a.%7 is null or %8 then null else to_jsonb(a) - 'h_worker' - 'h_day' end as after "
                "from h_after a full join h_before b on b.%7=a.%7) ")
                .arg(statement, target.table, before.isEmpty() ? QStringLiteral("false") : before, worker,
                     day,
                     target.key == QLatin1String("id") ? QStringLiteral("coalesce(a.id, b.id)")
                                                       : QStringLiteral("null::bigint"),
                     target.key,
                     // A delete returns the rows it removed: they are the rows before, and nothing is after.
                     statement.trimmed().startsWith(QLatin1String("delete"), Qt::CaseInsensitive)
                         ? QStringLiteral("true")
                         : QStringLiteral("false")),
            kColumns + QStringLiteral(
                           "select %1, %2, r.id, hp.s_code, hp.s_caption, date_trunc('month', r.day)::date, "
                           "%3, r.before, r.after from h_rows r %4")
                           .arg(quoted(action), quoted(target.table), textOrNull(reason),
                                workerOf(QStringLiteral("r.worker")))};
}

} // namespace

QString recorded(const QString& statement, const QString& action, const HistoryTarget& target,
                 const QString& before, const QString& reason) {
    const auto [ctes, record] = recordParts(statement, action, target, before, reason);
    return ctes + record;
}

QString recordedReturning(const QString& statement, const QString& action, const HistoryTarget& target,
                          const QString& before, const QString& columns) {
    const auto [ctes, record] = recordParts(statement, action, target, before, QString());
    // Every data-modifying CTE runs whether or not the outer select reads it.
    return ctes + QStringLiteral(", h_record as (") + record + QStringLiteral(") select ") + columns +
           QStringLiteral(" from h_after");
}

QString recordedTogether(const QString& statement, const QString& action, const HistoryTarget& target,
                         const Month& month, bool removes) {
    const QString rows = QStringLiteral("(select jsonb_agg(to_jsonb(w) order by w.id) from h_written w)");
    return QStringLiteral("with h_written as (%1 returning *) ").arg(statement) + kColumns +
           QStringLiteral("select %1, %2, null, null, null, %3, null, %4, %5 where exists (select 1 from "
                          "h_written)")
               .arg(quoted(action), quoted(target.table), monthDate(month),
                    removes ? rows : QStringLiteral("null"), removes ? QStringLiteral("null") : rows);
}

QString batchRecordStatement(const QString& action, const QString& table, const QDate& day, int rows) {
    return kColumns + QStringLiteral("values (%1, %2, null, null, null, %3, null, null, "
                                     "jsonb_build_object('day', %4, 'rows', %5)) returning id")
                          .arg(quoted(action), quoted(table), monthDate(Month::of(day)),
                               quoted(day.toString(Qt::ISODate)), data::sql::integer(rows));
}

void recordBatch(data::Connection& connection, const QString& action, const QString& table, const QDate& day,
                 int rows) {
    const qint64 id = data::scalar(connection, batchRecordStatement(action, table, day, rows)).toLongLong();
    connection.execute(QStringLiteral("select set_config('piecework.batch', '%1', true)").arg(id));
}

const QStringList& historyColumns() {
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
    return {r.at,           r.workstation, r.osUser, r.profile, r.action, r.table, r.rowId,
            r.workerNumber, r.workerName,  r.month,  r.reason,  r.before, r.after};
}

QString historyPageStatement(const HistoryFilter& f, qint64 after, int limit) {
    QStringList where;
    if (after > 0) where << QStringLiteral("id<%1").arg(after);
    if (f.since) where << QStringLiteral("at>=date '%1'").arg(f.since->toString(Qt::ISODate));
    if (f.until) where << QStringLiteral("at<date '%1'").arg(f.until->addDays(1).toString(Qt::ISODate));
    if (f.month) where << QStringLiteral("month=%1").arg(monthDate(*f.month));
    if (!f.workerNumber.isEmpty()) where << QStringLiteral("worker_number=%1").arg(quoted(f.workerNumber));
    if (!f.table.isEmpty()) where << QStringLiteral("table_name=%1").arg(quoted(f.table));
    if (!f.action.isEmpty()) where << QStringLiteral("action=%1").arg(quoted(f.action));
    if (!f.workstation.isEmpty()) where << QStringLiteral("workstation=%1").arg(quoted(f.workstation));
    return QStringLiteral(
               "select id, to_char(at, 'DD.MM.YYYY HH24:MI:SS') as at_text, workstation, os_user, profile, "
               "action, table_name, row_id, worker_number, worker_name, to_char(month, 'MM.YYYY') as "
               "month_text, reason, before::text as before_text, after::text as after_text from "
               "piecework.history%1 order by id desc limit %2")
        .arg(where.isEmpty() ? QString() : QStringLiteral(" where ") + where.join(QStringLiteral(" and ")),
             data::sql::integer(limit));
}

QList<HistoryRecord> readHistory(data::Connection& connection, const HistoryFilter& filter, qint64 after,
                                 int limit) {
    QList<HistoryRecord> records;
    forEachRow(connection, historyPageStatement(filter, after, limit), [&records](const ResultRow& row) {
        const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
        records << HistoryRecord{row.value(QStringLiteral("id")).toLongLong(),
                                 text("at_text"),
                                 text("workstation"),
                                 text("os_user"),
                                 text("profile"),
                                 text("action"),
                                 text("table_name"),
                                 text("row_id"),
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
