#include "domain/ExtraWorkStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/RecordWrite.h"
#include "domain/TimesheetStore.h"

#include <optional>

using data::sql::integer;

namespace domain {

namespace {

// The worker's extra-work row of the kind, night flag and month.
QString extraWorkRow(const ExtraWorkCell& cell) {
    return QStringLiteral("w_id=%1 and i_type=%2 and month=%3 and year=%4 and i_night=%5")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.day.month()), integer(cell.day.year()),
             integer(cell.night));
}

// Where the record stands now; none when it no longer exists.
std::optional<ExtraWorkCell> recordCell(data::Connection& connection, int id, bool forUpdate) {
    data::Query record(connection);
    record.setText(extraWorkCellStatement(id, forUpdate));
    record.open();
    if (record.isEmpty()) return std::nullopt;
    return ExtraWorkCell{
        record.fieldByName(QStringLiteral("id_p")).asInteger(),
        record.fieldByName(QStringLiteral("id_o")).asInteger(),
        record.fieldByName(QStringLiteral("i_night")).asInteger(),
        record.fieldByName(QStringLiteral("d_date")).asDate(),
    };
}

// Sets the cell to the hours the worker's records of that kind and night flag hold on that day: the
// row's day is updated when the row exists, the row is inserted when it does not and there are hours.
// A day left without hours is cleared, and the row goes once none of its days holds hours.
void rollUp(data::Connection& connection, const ExtraWorkCell& cell) {
    const int hours = readInteger(connection, extraWorkDayHoursStatement(cell), QStringLiteral("tim"));
    const bool rowExists =
        readInteger(connection, extraWorkRowCountStatement(cell), QStringLiteral("cnt")) != 0;
    if (hours != 0) {
        connection.execute(rowExists ? extraWorkSetDayStatement(cell, hours)
                                     : extraWorkInsertRowStatement(cell, hours));
    } else if (rowExists) {
        connection.execute(extraWorkClearDayStatement(cell));
        connection.execute(extraWorkDeleteEmptyRowStatement(cell));
    }
}

const RecordKind<ExtraWorkCell> kRecords{TimesheetRows::ExtraWork, &recordCell, &rollUp};

} // namespace

QString insertExtraWorkStatement(const ExtraWorkRecord& r) {
    return QStringLiteral(
               "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
               "price, i_holiday, i_night)VALUES(") +
           QStringLiteral("%1, %2 ,%3, '%4', %5, %6, %7, %8, %9, %10, %11)")
               .arg(integer(r.nomenclature), integer(r.kind), integer(r.worker), data::sql::date(r.day),
                    integer(r.day.month()), integer(r.day.year()), integer(r.shift), integer(r.hours),
                    data::sql::price(r.price), integer(r.holiday), integer(r.night));
}

QString updateExtraWorkStatement(const ExtraWorkRecord& r, int id) {
    return QStringLiteral(
               "UPDATE accounts_dep.fatigue SET id_nom=%1, id_o=%2, id_p=%3, cnt=%4, price=%5, i_holiday=%6, "
               "i_night=%7 where id=%8")
        .arg(integer(r.nomenclature), integer(r.kind), integer(r.worker), integer(r.hours),
             data::sql::price(r.price), integer(r.holiday), integer(r.night), integer(id));
}

QString deleteExtraWorkStatement(int id) {
    return QStringLiteral("delete from accounts_dep.fatigue where id=") + integer(id);
}

QString extraWorkCellStatement(int id, bool forUpdate) {
    return QStringLiteral("select id_p, id_o, i_night, d_date from accounts_dep.fatigue where id=") +
           integer(id) + (forUpdate ? QStringLiteral(" for update") : QString());
}

QString extraWorkDayHoursStatement(const ExtraWorkCell& cell) {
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

WriteResult saveExtraWork(data::Connection& connection, const ExtraWorkRecord& record, int id,
                          const WriteOptions& options) {
    // A change keeps the record's day.
    const auto written = [&](const QDate& day) {
        ExtraWorkRecord r = record;
        r.day = day;
        return r;
    };
    const RecordSave<ExtraWorkCell> save{
        [&](const std::optional<ExtraWorkCell>& standing) {
            return ExtraWorkCell{record.worker, record.kind, record.night,
                                 standing ? standing->day : record.day};
        },
        {},
        [&](const ExtraWorkCell& reached) {
            return id == 0 ? insertExtraWorkStatement(written(reached.day))
                           : updateExtraWorkStatement(written(reached.day), id);
        },
        &rollUp,
    };
    return saveRecord(kRecords, connection, id, save, options);
}

WriteResult deleteExtraWork(data::Connection& connection, int id, const WriteOptions& options) {
    return deleteRecord(kRecords, connection, id, deleteExtraWorkStatement(id), options);
}

} // namespace domain
