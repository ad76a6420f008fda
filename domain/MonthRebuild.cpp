#include "domain/MonthRebuild.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/WorkerIdentity.h"
#include "domain/Write.h"

#include <QStringList>
#include <map>

using data::sql::integer;

namespace domain {

namespace {

// Rows per insert statement, so that a large plant's month is written in statements of modest size.
constexpr std::size_t kRowsPerInsert = 500;

QString monthCondition(const Month& month) {
    return QStringLiteral("month=%1 and year=%2").arg(integer(month.month), integer(month.year));
}

QString keyColumns(const RowKind& kind) {
    QStringList columns;
    for (const KeyColumn& k : kind.key)
        columns << k.column;
    return columns.join(QLatin1String(", "));
}

// The elements of an integer array as the database writes it: "{8,12,4}"; none for an empty text.
QStringList integers(const QString& array) {
    return array.mid(1, array.size() - 2).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString hoursText(const std::optional<qint64>& hours) {
    return hours ? integer(*hours) : QStringLiteral("null");
}

// The entries a shift row counts: those of a shift the journal shows (1 to 4), with hours, of a worker
// someone is, on a product and a price row that exist. The others are the month check's to list for a
// person to resolve (domain/MonthCheckStore.h); no rebuild writes a row for them.
QString shiftRecords() {
    return QStringLiteral(
               "s.smena between 1 and 4 and s.time is not null and %1 and exists (select 1 from "
               "accounts_dep.izdel ri where ri.id=s.i_id) and exists (select 1 from accounts_dep.oper "
               "ro where ro.id=s.o_id)")
        .arg(namesSomeone(QStringLiteral("s.w_id")));
}

// The extra-work records an extra-work row counts: with a kind that exists, a night flag and hours, of a
// worker someone is.
QString extraWorkRecords() {
    return QStringLiteral("f.id_o is not null and f.i_night is not null and f.cnt is not null and %1 and "
                          "exists (select 1 from accounts_dep.vid_oper rv where rv.id=f.id_o)")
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
        {{QStringLiteral("i_type"), QStringLiteral("f.id_o")},
         {QStringLiteral("w_id"), QStringLiteral("f.id_p")},
         {QStringLiteral("i_night"), QStringLiteral("f.i_night")}},
        TimesheetRows::ExtraWork,
    };
    return kind;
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

QString dayHoursStatement(const RowKind& kind, const QDate& day) {
    QStringList keys;
    QStringList groups;
    QStringList arrays;
    for (const KeyColumn& k : kind.key) {
        keys << k.source + QLatin1String("::integer as ") + k.column;
        groups << k.source;
        arrays << QStringLiteral("array_agg(%1) as %1").arg(k.column);
    }
    arrays << QStringLiteral("array_agg(tim) as tim");
    return QStringLiteral(
               "select %1 from (select %2, sum(%3) as tim from %4 where %5='%6' and %7 group by %8 "
               "having sum(%3) is not null) day")
        .arg(arrays.join(QLatin1String(", ")), keys.join(QLatin1String(", ")), kind.hours, kind.source,
             kind.day, data::sql::date(day), kind.records, groups.join(QLatin1String(", ")));
}

QString insertRowsStatement(const RowKind& kind, const Month& month, const std::vector<MonthRow>& rows) {
    // Each row's hours travel as one array: far cheaper for the server than 31 constants a row.
    QStringList days;
    QStringList hours;
    for (int d = 1; d <= month.days(); ++d) {
        days << QStringLiteral("d%1").arg(d);
        hours << QStringLiteral("h[%1]").arg(d);
    }
    QStringList values;
    for (const MonthRow& row : rows) {
        QStringList fields;
        for (qint64 k : row.key)
            fields << integer(k);
        QStringList dayHours;
        for (int d = 0; d < month.days(); ++d)
            dayHours << hoursText(row.days[d]);
        fields << QStringLiteral("'{%1}'::integer[]").arg(dayHours.join(QLatin1Char(',')));
        values << QLatin1Char('(') + fields.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("insert into accounts_dep.h_tabel(%1, month, year, %2)\n"
                          "select %1, %3, %4, %5 from (values\n%6) as month_rows(%1, h)")
        .arg(keyColumns(kind), days.join(QLatin1String(", ")), integer(month.month), integer(month.year),
             hours.join(QLatin1String(", ")), values.join(QLatin1String(",\n")));
}

namespace {

// The month's rows by key, in key order, filled day by day. Each day's sums come as one row of arrays,
// which the driver hands over far faster than a row per key.
std::map<std::vector<qint64>, MonthRow> readMonth(data::Connection& connection, const RowKind& kind,
                                                  const Month& month,
                                                  const std::function<void(int day)>& progress) {
    std::map<std::vector<qint64>, MonthRow> rows;
    data::Query day(connection);
    for (int d = 1; d <= month.days(); ++d) {
        day.close();
        day.setText(dayHoursStatement(kind, month.day(d)));
        day.open();
        // One row of arrays, element i of each for the i-th key.
        std::vector<QStringList> keys;
        for (const KeyColumn& k : kind.key)
            keys.push_back(integers(day.fieldByName(k.column).asString()));
        const QStringList hours = integers(day.fieldByName(QStringLiteral("tim")).asString());
        for (qsizetype i = 0; i < hours.size(); ++i) {
            std::vector<qint64> key;
            for (const QStringList& values : keys)
                key.push_back(values.value(i).toLongLong());
            MonthRow& row = rows[key];
            row.key = std::move(key);
            row.days[d - 1] = hours[i].toLongLong();
        }
        day.close();
        if (progress) progress(d);
    }
    return rows;
}

} // namespace

namespace {

QString workersIn(const QString& column, const QList<int>& workers) {
    if (workers.isEmpty()) return QString();
    QStringList ids;
    for (int w : workers)
        ids << integer(w);
    return QStringLiteral(" and %1 in (%2)").arg(column, ids.join(QLatin1Char(',')));
}

QString isoDate(const QDate& day) {
    return QStringLiteral("date '%1'").arg(day.toString(Qt::ISODate));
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
        .arg(isoDate(month.first()), isoDate(month.next()), kind.records, workersIn(workerSource, workers),
             groups.join(QLatin1String(", ")), joins.join(QLatin1String(" and ")));
}

int rebuildMonth(data::Connection& connection, const RowKind& kind, const Month& month,
                 const std::function<void(int day)>& progress, const WriteSeam& seam) {
    int sent = 0;
    runWrite(connection, [&] {
        sent = 0;
        lockMonthForRebuild(connection, kind.lock, month);
        if (seam) seam(WriteStep::Locked);
        connection.execute(deleteMonthStatement(kind, month));
        ++sent;
        std::map<std::vector<qint64>, MonthRow> rows = readMonth(connection, kind, month, progress);
        sent += month.days();

        std::vector<MonthRow> batch;
        const auto writeBatch = [&] {
            connection.execute(insertRowsStatement(kind, month, batch));
            ++sent;
            batch.clear();
        };
        for (auto& [key, row] : rows) {
            batch.push_back(std::move(row));
            if (batch.size() == kRowsPerInsert) writeBatch();
        }
        if (!batch.empty()) writeBatch();
        if (seam) seam(WriteStep::Written);
        return true;
    });
    return sent;
}

} // namespace domain
