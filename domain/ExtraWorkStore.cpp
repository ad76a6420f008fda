/*
 * Reads, saves and deletes extra-work records (accounts_dep.fatigue) and keeps the timesheet's
 * extra-work rows (accounts_dep.h_tabel) in step with them. The store only builds the SQL. save
 * and remove pass it, described by kRecords, to saveRecord and deleteRecord, which find where a
 * record stood, write it and roll the day's hours up into each cell it reached or left. The
 * records list of one day and the kinds list are created on first use and kept.
 * priceAveragePiecework locks the month and reprices the month's id_o 7778 records within one
 * write.
 */
#include "domain/ExtraWorkStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/MonthRebuild.h"
#include "domain/RecordWrite.h"
#include "domain/WorkerIdentity.h"

#include <optional>

using data::sql::integer;

namespace domain {

namespace {

// The worker's extra-work row of the kind, night flag and month.
QString extraWorkRow(const ExtraWorkCell& cell) {
    // Picks one timesheet row: worker, kind, month and year of the cell's day, and night flag. The
    // day's column, d<day>, is chosen by the statements that use it.
    return QStringLiteral("w_id=%1 and i_type=%2 and month=%3 and year=%4 and i_night=%5")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.day.month()), integer(cell.day.year()),
             integer(cell.night));
}

// Where the record stands now; none when it no longer exists.
std::optional<ExtraWorkCell> recordCell(data::Connection& connection, int id, bool forUpdate) {
    // With forUpdate, the select takes a row lock on the record for the rest of the write.
    data::Query record(connection);
    record.setText(ExtraWorkStore::extraWorkCellStatement(id, forUpdate));
    record.open();
    // No row means the record was deleted in the meantime.
    if (record.isEmpty()) return std::nullopt;
    return ExtraWorkCell{
        record.fieldByName(QStringLiteral("id_p")).asInteger(),
        record.fieldByName(QStringLiteral("id_o")).asInteger(),
        record.fieldByName(QStringLiteral("i_night")).asInteger(),
        record.fieldByName(QStringLiteral("d_date")).asDate(),
    };
}

// Every cell a record has reached or left gets the hours the worker's records of that kind and night
// flag hold on that day: the day is set (the row inserted when it does not exist), or cleared when no
// hours remain, and the row goes once none of its days holds hours.
const RecordKind<ExtraWorkCell> kRecords{
    TimesheetRows::ExtraWork,
    &recordCell,
    {&ExtraWorkStore::extraWorkDayHoursStatement, &ExtraWorkStore::extraWorkRowCountStatement,
     &ExtraWorkStore::extraWorkSetDayStatement, &ExtraWorkStore::extraWorkInsertRowStatement,
     &ExtraWorkStore::extraWorkClearDayStatement, &ExtraWorkStore::extraWorkDeleteEmptyRowStatement},
    RollUpRule::FollowHours,
    RollUpRule::FollowHours,
    {historyTable::kExtraWork, QStringLiteral("id_p"), QStringLiteral("d_date"), QStringLiteral("id")},
};

} // namespace

// Both queries are built line by line from the statement lists. :cnt is given 0, so summ reads 0
// until it is set again.
struct ExtraWorkStore::Lists {
    explicit Lists(data::Connection& connection)
        : records(connection)
        , kinds(connection) {
        records.setObjectName(QStringLiteral("records"));
        for (const QString& line : extraWorkListStatement())
            records.add(line);
        kinds.setObjectName(QStringLiteral("kinds"));
        for (const QString& line : extraWorkKindsStatement())
            kinds.add(line);
        kinds.setParam(QStringLiteral("cnt"), 0.0);
    }
    data::Query records, kinds;
};

ExtraWorkStore::ExtraWorkStore(data::Connection& connection)
    : connection_(connection) {}

ExtraWorkStore::~ExtraWorkStore() = default;

// Every accessor goes through here, so neither query is prepared before it is first needed.
ExtraWorkStore::Lists& ExtraWorkStore::lists() {
    if (!lists_) lists_ = std::make_unique<Lists>(connection_);
    return *lists_;
}

data::Dataset& ExtraWorkStore::records() {
    return lists().records;
}

// The query is closed before the parameter changes and then reopened for the new day.
void ExtraWorkStore::readRecords(const QDate& day) {
    data::Query& records = lists().records;
    records.close();
    records.setParam(QStringLiteral("d_date"), day);
    records.open();
}

data::Dataset& ExtraWorkStore::kinds() {
    return lists().kinds;
}

QStringList ExtraWorkStore::extraWorkKindsStatement() {
    return {QStringLiteral("select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from accounts_dep.vid_oper "
                           "vo,accounts_dep.norm n, accounts_dep.oper o "),
            QStringLiteral("where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)")};
}

// Lists one day's records (:d_date), each joined to the person its id_p reference names through
// namesPerson.
QStringList ExtraWorkStore::extraWorkListStatement() {
    // The join with the price rows only asks that a price row of the extra-work kinds exists; distinct
    // removes the repetitions it makes.
    return {
        QStringLiteral(
            "select distinct vo.vid, p.fio, i.s_caption, (f.cnt*f.price) as summ,  f.*, case when "
            "f.i_holiday=0 then '' else '+' end as s_holiday, case when f.i_night=0 then '' else '+' "
            "end as s_night"),
        QStringLiteral("from accounts_dep.fatigue f, cmn_classifier.item i, accounts_dep.person "
                       "p,accounts_dep.vid_oper vo, accounts_dep.oper o, ") +
            workerReferences(QStringLiteral("record")) + QLatin1Char(' '),
        QStringLiteral("where f.id_nom =i.id and ") +
            namesPerson(QStringLiteral("record"), QStringLiteral("f.id_p"), QStringLiteral("p.id")) +
            QStringLiteral(" and vo.id = f.id_o and o.i_id >=7777 and o.vid >=7777 and f.d_date = :d_date"),
        QStringLiteral("order by p.fio, f.id"),
    };
}

// next is the first day of the following month, so the entries range from the first of the day's
// month up to, but excluding, the first of the next one. For month 12, next is month 1 of the
// following year. The price is the good quantity times price (doubled when i_holiday is 1) summed
// and divided by the total time. It is 0 when the time sums to 0, and also when no entries match.
QString ExtraWorkStore::averagePieceworkStatement(const QDate& day) {
    const QDate next = QDate(day.year(), day.month(), 1).addMonths(1);
    // The group's subquery yields one row per record (its worker and group), so it needs no order.
    // The record's worker and the entries' are whoever their references name.
    return QStringLiteral(
               "UPDATE accounts_dep.fatigue f SET price=coalesce((select case when "
               "coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else  "
               "coalesce(sum((s.kol_vo-s.brak)*(s.cena+s.cena*f.i_holiday))/sum(time),0)::numeric(10,2) end "
               "as price  "
               "from cmn_classifier.item i, accounts_dep.smena s, accounts_dep.izdel gas, "
               "accounts_dep.person p, %5, %6 where "
               "i.id_level =2 and s.i_id = gas.id and gas.id_class_item =i.id  and s.data<'01.%1.%2' and "
               "s.data>='01.%3.%4' and %7 and %8 and i.id=f.id_nom group by i.s_caption, "
               "i.id, "
               "p.id),0) where i_mnth = %3 and i_year = %4 and id_o =7778")
        .arg(integer(next.month()), integer(next.year()), integer(day.month()), integer(day.year()),
             workerReferences(QStringLiteral("entry")), workerReferences(QStringLiteral("record")),
             namesPerson(QStringLiteral("entry"), QStringLiteral("s.w_id"), QStringLiteral("p.id")),
             namesPerson(QStringLiteral("record"), QStringLiteral("f.id_p"), QStringLiteral("p.id")));
}

// The month is locked before the update. recorded wraps the update so the rows matching the given
// condition are written to the history under the average-price action. The lambda always reports
// success.
void ExtraWorkStore::priceAveragePiecework(const QDate& day) const {
    runWrite(connection_, [&] {
        lockMonthForWrite(connection_, TimesheetRows::ExtraWork, Month::of(day));
        connection_.execute(recorded(averagePieceworkStatement(day), action::kAveragePrice, kRecords.history,
                                     QStringLiteral("i_mnth=%1 and i_year=%2 and id_o=7778")
                                         .arg(integer(day.month()), integer(day.year()))));
        return true;
    });
}

// The month, year and shift columns are derived from or written with the record. The price goes
// through data::sql::price, as the journal's saved price does.
QString ExtraWorkStore::insertExtraWorkStatement(const ExtraWorkRecord& r) {
    return QStringLiteral(
               "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
               "price, i_holiday, i_night)VALUES(") +
           QStringLiteral("%1, %2 ,%3, '%4', %5, %6, %7, %8, %9, %10, %11)")
               .arg(integer(r.nomenclature), integer(r.kind), integer(r.worker), data::sql::date(r.day),
                    integer(r.day.month()), integer(r.day.year()), integer(r.shift), integer(r.hours),
                    data::sql::price(r.price), integer(r.holiday), integer(r.night));
}

// The day, month, year and shift columns are not written, so an update keeps the day the record
// already had.
QString ExtraWorkStore::updateExtraWorkStatement(const ExtraWorkRecord& r, int id) {
    return QStringLiteral(
               "UPDATE accounts_dep.fatigue SET id_nom=%1, id_o=%2, id_p=%3, cnt=%4, price=%5, i_holiday=%6, "
               "i_night=%7 where id=%8")
        .arg(integer(r.nomenclature), integer(r.kind), integer(r.worker), integer(r.hours),
             data::sql::price(r.price), integer(r.holiday), integer(r.night), integer(id));
}

QString ExtraWorkStore::deleteExtraWorkStatement(int id) {
    return QStringLiteral("delete from accounts_dep.fatigue where id=") + integer(id);
}

QString ExtraWorkStore::extraWorkCellStatement(int id, bool forUpdate) {
    return QStringLiteral("select id_p, id_o, i_night, d_date from accounts_dep.fatigue where id=") +
           integer(id) + (forUpdate ? QStringLiteral(" for update") : QString());
}

// Yields no row when the worker has no records of that kind and night flag on the day, because of
// the group by.
QString ExtraWorkStore::extraWorkDayHoursStatement(const ExtraWorkCell& cell) {
    return QStringLiteral(
               "select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =%1  and f.id_o=%2 "
               "and i_night=%3 and f.d_date =to_date('%4', 'DD.MM.YYYY') group by f.id_p, f.d_date")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.night), data::sql::date(cell.day));
}

QString ExtraWorkStore::extraWorkRowCountStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + extraWorkRow(cell);
}

QString ExtraWorkStore::extraWorkSetDayStatement(const ExtraWorkCell& cell, int hours) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), extraWorkRow(cell));
}

QString ExtraWorkStore::extraWorkClearDayStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=null where %2")
        .arg(integer(cell.day.day()), extraWorkRow(cell));
}

// Deletes the row only when noDayHoldsHours holds for it, so a row that still has hours on other
// days stays.
QString ExtraWorkStore::extraWorkDeleteEmptyRowStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(extraWorkRow(cell), noDayHoldsHours());
}

QString ExtraWorkStore::extraWorkInsertRowStatement(const ExtraWorkCell& cell, int hours) {
    return QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d%1, i_night) "
                          "values(%2, %3, %4, %5, %6, %7)")
        .arg(integer(cell.day.day()), integer(cell.kind), integer(cell.worker), integer(cell.day.month()),
             integer(cell.day.year()), integer(hours), integer(cell.night));
}

// The reached cell takes the new worker, kind and night flag, but the standing record's day. Only
// a new record, with no standing cell, uses record.day.
WriteResult ExtraWorkStore::save(const ExtraWorkRecord& record, int id, const WriteOptions& options) const {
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
            // Id 0 means a new record; any other id is updated in place.
            return id == 0 ? insertExtraWorkStatement(written(reached.day))
                           : updateExtraWorkStatement(written(reached.day), id);
        },
    };
    return saveRecord(kRecords, connection_, id, save, options);
}

WriteResult ExtraWorkStore::remove(int id, const WriteOptions& options) const {
    return deleteRecord(kRecords, connection_, id, deleteExtraWorkStatement(id), options);
}

std::optional<ClosedMonth> ExtraWorkStore::closedMonth(const Month& month) const {
    return closedMonthForNote(connection_, month);
}

} // namespace domain
