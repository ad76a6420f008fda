#include "domain/MonthRebuild.h"

#include "data/Connection.h"
#include "data/Sql.h"
#include "domain/History.h"
#include "domain/WorkerIdentity.h"
#include "domain/Write.h"

#include <QStringList>

using data::sql::integer;

namespace domain {

namespace {

QString monthCondition(const Month& month) {
    return QStringLiteral("month=%1 and year=%2").arg(integer(month.month), integer(month.year));
}

QString keyColumns(const RowKind& kind) {
    QStringList columns;
    for (const KeyColumn& k : kind.key)
        columns << k.column;
    return columns.join(QLatin1String(", "));
}

// The entries a shift row counts: those of a shift the journal shows (1 to 4), with hours, of a worker
// someone is, on a product and a price row that exist. The others are the month check's to list for a
// person to resolve (domain/MonthCheckStore.h); no rebuild writes a row for them.
QString shiftRecords() {
    return QStringLiteral("s.smena between 1 and 4 and s.time is not null");
}
QString shiftChecks() {
    return QStringLiteral("%1 and exists (select 1 from accounts_dep.izdel ri where ri.id=s.i_id) and exists "
                          "(select 1 from accounts_dep.oper ro where ro.id=s.o_id)")
        .arg(namesSomeone(QStringLiteral("s.w_id")));
}

// The extra-work records an extra-work row counts: with a kind that exists, a night flag and hours, of a
// worker someone is.
QString extraWorkRecords() {
    return QStringLiteral("f.id_o is not null and f.i_night is not null and f.cnt is not null");
}
QString extraWorkChecks() {
    return QStringLiteral("%1 and exists (select 1 from accounts_dep.vid_oper rv where rv.id=f.id_o)")
        .arg(namesSomeone(QStringLiteral("f.id_p")));
}

} // namespace

const RowKind& shiftRows() {
    static const RowKind kind{
        QStringLiteral("h_tabel.smena>0"),
        QStringLiteral("accounts_dep.smena s"),
        QStringLiteral("s.data"),
        QStringLiteral("s.time"),
        shiftRecords(),
        shiftChecks(),
        {QStringLiteral("s.i_id"), QStringLiteral("s.o_id")},
        {{QStringLiteral("smena"), QStringLiteral("s.smena")},
         {QStringLiteral("w_id"), QStringLiteral("s.w_id")}},
        TimesheetRows::Shift,
    };
    return kind;
}

const RowKind& extraWorkRows() {
    static const RowKind kind{
        QStringLiteral("h_tabel.smena=0"),
        QStringLiteral("accounts_dep.fatigue f"),
        QStringLiteral("f.d_date"),
        QStringLiteral("f.cnt"),
        extraWorkRecords(),
        extraWorkChecks(),
        {},
        {{QStringLiteral("i_type"), QStringLiteral("f.id_o")},
         {QStringLiteral("w_id"), QStringLiteral("f.id_p")},
         {QStringLiteral("i_night"), QStringLiteral("f.i_night")}},
        TimesheetRows::ExtraWork,
    };
    return kind;
}

QString countedRecords(const RowKind& kind) {
    return kind.records + QLatin1String(" and ") + kind.checks;
}

QString noDayHoldsHours() {
    QStringList empty;
    for (int d = 1; d <= 31; ++d)
        empty << QStringLiteral("coalesce(d%1, 0)=0").arg(d);
    return empty.join(QLatin1String(" and "));
}

QString deleteMonthStatement(const RowKind& kind, const Month& month) {
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(kind.ownRows, monthCondition(month));
}

namespace {

QString isoDate(const QDate& day) {
    return QStringLiteral("date '%1'").arg(day.toString(Qt::ISODate));
}

} // namespace

QString rebuildRowsStatement(const RowKind& kind, const Month& month) {
    QStringList keys, sources, days, daySums, sums;
    for (const KeyColumn& k : kind.key) {
        keys << k.column;
        sources << k.source;
    }
    for (int d = 1; d <= month.days(); ++d) {
        days << QStringLiteral("d%1").arg(d);
        daySums << QStringLiteral("sum(%1) filter (where %2=%3) as d%4")
                       .arg(kind.hours, kind.day, isoDate(month.day(d)))
                       .arg(d);
        sums << QStringLiteral("sum(d%1)").arg(d);
    }
    QStringList keyValues;
    for (const QString& source : sources)
        keyValues << source + QLatin1String("::integer");
    // The groups go by the records' own alias ("accounts_dep.smena s": s), so that the sources and the
    // checks name the groups' columns as they named the records'.
    const QString alias = kind.source.section(QLatin1Char(' '), -1);
    const QString key = sources.join(QLatin1String(", "));
    const QString groups =
        QStringLiteral(
            "(select %1, %2, sum(%3) as all_hours from %4 where %5>=%6 and %5<%7 and %8 group by %1) %9")
            .arg((sources + kind.checked).join(QLatin1String(", ")), daySums.join(QLatin1String(", ")),
                 kind.hours, kind.source, kind.day, isoDate(month.first()), isoDate(month.next()),
                 kind.records, alias);
    // The delete runs to its end before the first row is inserted (the count needs all of it), so the
    // month's new rows never meet its old ones, whatever indexes a site keeps on the table.
    const QString oldRowsGone = QStringLiteral("(select count(*) from old_rows)>=0");
    const QString keyAndMonth =
        QStringLiteral("%1, %2, %3")
            .arg(keyValues.join(QLatin1String(", ")), integer(month.month), integer(month.year));
    // Groups that share a key (the checks read more than the key) are summed into one row.
    const QString rows =
        kind.checked.isEmpty()
            ? QStringLiteral("select %1, %2 from %3 where %4 and all_hours is not null and %5 order by %6")
                  .arg(keyAndMonth, days.join(QLatin1String(", ")), groups, kind.checks, oldRowsGone, key)
            : QStringLiteral(
                  "select %1, %2 from %3 where %4 group by %5 having sum(all_hours) is not null and %6 "
                  "order by %5")
                  .arg(keyAndMonth, sums.join(QLatin1String(", ")), groups, kind.checks, key, oldRowsGone);
    return QStringLiteral(
               "with old_rows as (%1 returning 1)\ninsert into accounts_dep.h_tabel(%2, month, year, "
               "%3)\n%4")
        .arg(deleteMonthStatement(kind, month), keys.join(QLatin1String(", ")),
             days.join(QLatin1String(", ")), rows);
}

namespace {

QString workersIn(const QString& column, const QList<int>& workers) {
    if (workers.isEmpty()) return QString();
    QStringList ids;
    for (int w : workers)
        ids << integer(w);
    return QStringLiteral(" and %1 in (%2)").arg(column, ids.join(QLatin1Char(',')));
}

} // namespace

QString duplicateRowsStatement(const RowKind& kind, const Month& month, const QList<int>& workers) {
    return QStringLiteral("select count(*) as cnt from (select 1 from accounts_dep.h_tabel h_tabel where %1 "
                          "and %2%3 group by %4 having count(*) > 1) keys")
        .arg(kind.ownRows, monthCondition(month), workersIn(QStringLiteral("h_tabel.w_id"), workers),
             keyColumns(kind));
}

QString differingCellsStatement(const RowKind& kind, const Month& month, const QList<int>& workers) {
    QStringList cellKeys, sumKeys, groups, joins;
    QString workerSource;
    for (const KeyColumn& k : kind.key) {
        cellKeys << QStringLiteral("h_tabel.%1").arg(k.column);
        sumKeys << QStringLiteral("%1::integer as %2").arg(k.source, k.column);
        groups << k.source;
        joins << QStringLiteral("cells.%1=sums.%1").arg(k.column);
        if (k.column == QLatin1String("w_id")) workerSource = k.source;
    }
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("d%1").arg(d);
    return QStringLiteral(
               "select count(*) as cnt from (select %1, d as day, (array[%2])[d] as hours from "
               "accounts_dep.h_tabel h_tabel, generate_series(1, 31) d where %3 and %4%5) cells "
               "full join (select %6, extract(day from %7)::integer as day, sum(%8) as hours from %9 where "
               "%7>=%10 and %7<%11 and %12%13 group by %14, %7) sums on %15 and cells.day=sums.day "
               "where coalesce(cells.hours, 0)<>coalesce(sums.hours, 0)")
        .arg(cellKeys.join(QLatin1String(", ")), days.join(QLatin1Char(',')), kind.ownRows,
             monthCondition(month), workersIn(QStringLiteral("h_tabel.w_id"), workers),
             sumKeys.join(QLatin1String(", ")), kind.day, kind.hours, kind.source)
        .arg(isoDate(month.first()), isoDate(month.next()), countedRecords(kind),
             workersIn(workerSource, workers), groups.join(QLatin1String(", ")),
             joins.join(QLatin1String(" and ")));
}

// The rebuild made one statement with its history record: the rows it changed, as they were (before)
// and as they are (after), met by their key; a row whose days hold the same hours is not recorded, so
// the record stays small and the month's lock short however many rows the month has.
static QString recordedRebuildStatement(const RowKind& kind, const Month& month) {
    QString rebuild = rebuildRowsStatement(kind, month);
    rebuild.replace(QStringLiteral(" returning 1)"), QStringLiteral(" returning *)"));
    const qsizetype insert = rebuild.indexOf(QStringLiteral("insert into accounts_dep.h_tabel"));
    QStringList keys, days, oldKeys, newKeys;
    for (const KeyColumn& k : kind.key) {
        keys << QStringLiteral("o.%1=n.%1").arg(k.column);
        oldKeys << QStringLiteral("o.") + k.column;
        newKeys << QStringLiteral("n.") + k.column;
    }
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("d%1").arg(d);
    const QString oldDays = QStringLiteral("o.") + days.join(QStringLiteral(", o."));
    const QString newDays = QStringLiteral("n.") + days.join(QStringLiteral(", n."));
    return rebuild.left(insert) + QStringLiteral(", new_rows as (") + rebuild.mid(insert) +
           QStringLiteral(
               " returning *), changed as (select o, n from old_rows o full join new_rows n on %1 where "
               "o.id is null or n.id is null or row(%2) is distinct from row(%3)) "
               "insert into piecework.history(action, table_name, month, before, after) select %4, "
               "'accounts_dep.h_tabel', date '%5', jsonb_agg(to_jsonb(o) order by %6) filter (where "
               "(o).id is not null), jsonb_agg(to_jsonb(n) order by %7) filter (where (n).id is not "
               "null) from changed")
               .arg(keys.join(QLatin1String(" and ")), oldDays, newDays, data::sql::quoted(action::kRebuild),
                    month.first().toString(Qt::ISODate),
                    oldKeys.join(QLatin1String(", ")).replace(QStringLiteral("o."), QStringLiteral("(o).")),
                    newKeys.join(QLatin1String(", ")).replace(QStringLiteral("n."), QStringLiteral("(n).")));
}

int rebuildMonth(data::Connection& connection, const RowKind& kind, const Month& month,
                 const std::function<void(int day)>& progress, const WriteSeam& seam) {
    runWrite(connection, [&] {
        lockMonthForRebuild(connection, kind.lock, month);
        if (seam) seam(WriteStep::Locked);
        connection.execute(recordedRebuildStatement(kind, month));
        if (seam) seam(WriteStep::Written);
        return true;
    });
    // Every day of the month is written by the one statement.
    if (progress)
        for (int d = 1; d <= month.days(); ++d)
            progress(d);
    return 1;
}

} // namespace domain
