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

// The entries a shift row counts: those of a shift the journal shows (1 to 4), with hours, on a product
// and a price row that exist, of a worker someone is. The others are the month check's to list for a
// person to resolve (domain/MonthCheckStore.h); no rebuild writes a row for them. The product and the
// price row are asked of each entry (a small table's hash each); the worker, which is the key's, of each
// key once its entries are summed.
QString shiftRecords() {
    return QStringLiteral(
        "s.smena between 1 and 4 and s.time is not null and exists (select 1 from "
        "accounts_dep.izdel ri where ri.id::bigint=s.i_id) and exists (select 1 from accounts_dep.oper "
        "ro where ro.id=s.o_id)");
}
QString shiftChecks() {
    return namesSomeone(QStringLiteral("s.w_id"));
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

namespace {

// The columns that tell kinds apart but are not a kind's key: the rebuild leaves them to their defaults
// (0), so a row that holds anything else there is written again.
const QStringList& tagColumns() {
    static const QStringList columns{QStringLiteral("smena"), QStringLiteral("i_type"),
                                     QStringLiteral("i_night")};
    return columns;
}

// The month's rows as the records make them, one per key, each day's hours as the column holds them
// (days past the month's end null).
QString freshRows(const RowKind& kind, const Month& month) {
    QStringList sources, keyValues, daySums, days;
    for (const KeyColumn& k : kind.key) {
        sources << k.source;
        keyValues << QStringLiteral("%1::integer as %2").arg(k.source, k.column);
    }
    for (int d = 1; d <= 31; ++d) {
        if (d > month.days()) {
            days << QStringLiteral("null::integer as d%1").arg(d);
            continue;
        }
        daySums << QStringLiteral("sum(%1) filter (where %2=%3) as d%4")
                       .arg(kind.hours, kind.day, isoDate(month.day(d)))
                       .arg(d);
        days << QStringLiteral("d%1::integer as d%1").arg(d);
    }
    const QString select =
        keyValues.join(QLatin1String(", ")) + QLatin1String(", ") + days.join(QLatin1String(", "));
    // The groups go by the records' own alias ("accounts_dep.smena s": s), so that the sources and the
    // checks name the groups' columns as they named the records'.
    return QStringLiteral(
               "select %1 from (select %2, %3, sum(%4) as all_hours from %5 where %6>=%7 and %6<%8 "
               "and %9 group by %2) %10 where %11 and all_hours is not null")
        .arg(select, sources.join(QLatin1String(", ")), daySums.join(QLatin1String(", ")), kind.hours,
             kind.source, kind.day, isoDate(month.first()), isoDate(month.next()), kind.records)
        .arg(kind.source.section(QLatin1Char(' '), -1), kind.checks);
}

// Rows of a CTE as the history keeps a rebuild's rows: the table's column names once, then each row as
// its text ("(17,4,3,2021,1,0,0,8,…)"), in key order; null when there are none. Texts, not a json
// object per row: the first rebuild of a large month records every row, and row texts cost a fraction.
QString recordedRows(const QString& cte, const QString& keyOrder) {
    return QStringLiteral(
               "(select jsonb_build_object('columns', (select to_jsonb(array_agg(attname::text order "
               "by attnum)) from pg_attribute where attrelid='accounts_dep.h_tabel'::regclass and "
               "attnum>0 and not attisdropped), 'rows', to_jsonb(array_agg(r::text order by %1))) from "
               "%2 r having count(*)>0)")
        .arg(keyOrder, cte);
}

} // namespace

QString rebuildRowsStatement(const RowKind& kind, const Month& month) {
    QStringList keys, meet, keptMeet, order, dayList, oldDays, freshDays, tags;
    for (const KeyColumn& k : kind.key) {
        keys << k.column;
        meet << QStringLiteral("o.%1=n.%1").arg(k.column);
        keptMeet << QStringLiteral("k.%1=n.%1").arg(k.column);
        order << QStringLiteral("r.") + k.column;
    }
    for (int d = 1; d <= 31; ++d) {
        oldDays << QStringLiteral("o.d%1").arg(d);
        freshDays << QStringLiteral("n.d%1").arg(d);
        if (d <= month.days()) dayList << QStringLiteral("d%1").arg(d);
    }
    for (const QString& tag : tagColumns())
        if (!keys.contains(tag)) tags << QStringLiteral(" and o.%1 is not distinct from 0").arg(tag);
    const QString keyList = keys.join(QLatin1String(", "));
    const QString days = dayList.join(QLatin1String(", "));
    QStringList oldKey = keys, freshKey = keys;
    for (QString& c : oldKey)
        c.prepend(QLatin1String("o."));
    for (QString& c : freshKey)
        c.prepend(QLatin1String("n."));
    // Only the rows that change are written: a row that already holds the key's hours (and the kind's
    // defaults) is kept, one per key; the others of the month go and the missing ones are written. The
    // delete runs to its end before the first row is inserted (the count needs all of it), so the month's
    // new rows never meet its old ones, whatever indexes a site keeps on the table. The rows that went and
    // came are recorded together, in the same statement.
    return QStringLiteral(
               "with fresh as (%1),\n"
               "old as materialized (select h_tabel.* from accounts_dep.h_tabel h_tabel where %2 and %3),\n"
               "kept as (select distinct on (%4) o.* from old o join fresh n on %5 where "
               "array[%6]=array[%7]%8 "
               "order by %4, o.id),\n"
               "gone as (delete from accounts_dep.h_tabel h_tabel where %2 and %3 and not exists (select 1 "
               "from kept k where k.id=h_tabel.id) returning h_tabel.*),\n"
               "added as (insert into accounts_dep.h_tabel(%9, month, year, %10) select %11, %12, %13, %10 "
               "from fresh n where not exists (select 1 from kept k where %14) and (select count(*) from "
               "gone)>=0 order by %11 returning *)\n"
               "insert into piecework.history(action, table_name, month, before, after) select %15, "
               "'accounts_dep.h_tabel', %16, x.b, x.a from (select %17 as b, %18 as a offset 0) x where x.b "
               "is not "
               "null or x.a is not null")
        .arg(freshRows(kind, month), kind.ownRows, monthCondition(month), oldKey.join(QLatin1String(", ")),
             meet.join(QLatin1String(" and ")), oldDays.join(QLatin1String(", ")),
             freshDays.join(QLatin1String(", ")), tags.join(QString()), keyList)
        .arg(days, freshKey.join(QLatin1String(", ")), integer(month.month), integer(month.year),
             keptMeet.join(QLatin1String(" and ")), data::sql::quoted(action::kRebuild),
             isoDate(month.first()), recordedRows(QStringLiteral("gone"), order.join(QLatin1String(", "))),
             recordedRows(QStringLiteral("added"), order.join(QLatin1String(", "))));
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

int rebuildMonth(data::Connection& connection, const RowKind& kind, const Month& month,
                 const std::function<void(int day)>& progress, const WriteSeam& seam) {
    runWrite(connection, [&] {
        lockMonthForRebuild(connection, kind.lock, month);
        if (seam) seam(WriteStep::Locked);
        connection.execute(rebuildRowsStatement(kind, month));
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
