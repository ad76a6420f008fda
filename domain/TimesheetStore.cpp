#include "domain/TimesheetStore.h"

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

// The 31-term day sum over four lines, broken after the days 10, 20 and 30; before is written ahead
// of the first line and after behind the last.
QStringList daySum(const QString& before, const QString& after) {
    QStringList lines;
    QString line = before;
    for (int d = 1; d <= 31; ++d) {
        line += QStringLiteral("coalesce(d%1,0)").arg(d);
        if (d < 31) line += QLatin1Char('+');
        if (d % 10 == 0) {
            lines << line;
            line.clear();
        }
    }
    lines << line + after;
    return lines;
}

// "sum(h.d1) d1," … "sum(h.d31) d31", one line a day.
QStringList daySums() {
    QStringList lines;
    for (int d = 1; d <= 31; ++d)
        lines << QStringLiteral("\tsum(h.d%1)\td%1\t").arg(d) + (d < 31 ? QStringLiteral(",") : QString());
    return lines;
}

// "from accounts_dep.smena s, {references} where {condition} and {the entry is the person's}": the
// person's journal entries, whichever reference they carry.
QString personsEntries(const QString& condition) {
    return QStringLiteral("from accounts_dep.smena s, %1 where %2 and %3")
        .arg(workerReferences(QStringLiteral("entry")), condition,
             namesPerson(QStringLiteral("entry"), QStringLiteral("s.w_id"), QStringLiteral("p.id")));
}

// The same of the person's extra-work records.
QString personsRecords(const QString& condition) {
    return QStringLiteral("from accounts_dep.fatigue f, %1 where %2 and %3")
        .arg(workerReferences(QStringLiteral("record")), condition,
             namesPerson(QStringLiteral("record"), QStringLiteral("f.id_p"), QStringLiteral("p.id")));
}

// The month's timesheet rows of the person p: "from  cmn_contractor.person p, accounts_dep.h_tabel h, ..."
// and the condition that the row is his.
QString personsRowsFrom() {
    return QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h, ") +
           workerReferences(QStringLiteral("row"));
}
QString personsRow() {
    return namesPerson(QStringLiteral("row"), QStringLiteral("h.w_id"), QStringLiteral("p.id"));
}

QStringList extraWorkStatement(const QString& kind) {
    QStringList lines{
        QStringLiteral(
            "select p.s_caption fio, p.id,h.i_type, case when h.i_night=0 then 'дн.' else 'ноч.' end as "
            "s_night, h.i_night,"),
        QStringLiteral("(select sum(f.cnt) ") +
            personsRecords(QStringLiteral("f.d_date<:d_date1 and f.d_date>=:d_date2 and f.id_o=%1 and "
                                          "f.i_night=h.i_night")
                               .arg(kind)) +
            QStringLiteral(") i_time,"),
        QStringLiteral("(select sum(f.cnt*f.price)::numeric(15,2) ") +
            personsRecords(QStringLiteral("f.d_date<:d_date3 and f.d_date>=:d_date4 and f.id_o=%1 and "
                                          "f.i_night=h.i_night")
                               .arg(kind)) +
            QStringLiteral(") f_price,"),
        QStringLiteral("(select case when coalesce(sum(f.cnt),0)::numeric(15,2)=0 then 0 else "
                       "coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(15,2) end "),
        personsRecords(
            QStringLiteral("f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_o=%1 and f.i_night=h.i_night")
                .arg(kind)) +
            QStringLiteral(") average_price,")};
    lines << daySums();
    lines << personsRowsFrom()
          << QStringLiteral("where h.year=:i_year and h.month=:i_month and %1 and i_type=%2 ")
                 .arg(personsRow(), kind)
          << QStringLiteral("group by p.id, p.s_caption, h.i_type, h.i_night")
          << QStringLiteral("order by fio");
    return lines;
}

// The worker's extra-work row of the kind, night flag and month.
QString extraWorkRow(const ExtraWorkCell& cell) {
    return QStringLiteral("w_id=%1 and i_type=%2 and month=%3 and year=%4 and i_night=%5")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.day.month()), integer(cell.day.year()),
             integer(cell.night));
}

// Where the record stands now; none when it no longer exists.
std::optional<ExtraWorkCell> recordCell(data::Connection& connection, int id, bool forUpdate) {
    data::Query record(connection);
    record.setText(TimesheetStore::extraWorkCellStatement(id, forUpdate));
    record.open();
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
    {&TimesheetStore::extraWorkDayHoursStatement, &TimesheetStore::extraWorkRowCountStatement,
     &TimesheetStore::extraWorkSetDayStatement, &TimesheetStore::extraWorkInsertRowStatement,
     &TimesheetStore::extraWorkClearDayStatement, &TimesheetStore::extraWorkDeleteEmptyRowStatement},
    RollUpRule::FollowHours,
    RollUpRule::FollowHours,
    {QStringLiteral("accounts_dep.fatigue"), QStringLiteral("id_p"), QStringLiteral("d_date"),
     QStringLiteral("id")},
};

} // namespace

QStringList TimesheetStore::shiftTimesheetStatement(int shift) {
    QStringList lines{QStringLiteral("select person.s_caption fio, ")};
    lines << daySum(QStringLiteral("("), QStringLiteral(") as summ, "));
    lines << daySum(QStringLiteral("case when ("), QStringLiteral(")=0 then 0 else"));
    lines << daySum(QStringLiteral("(sum(s.cena*(kol_vo-brak))/("),
                    QStringLiteral(")) end ::numeric(15,2) as average_price, "
                                   "sum(s.cena*(kol_vo-brak))::numeric(15,2) as cena_all,"));
    lines << QStringLiteral("h_tabel.*")
          << QStringLiteral("from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s, ") +
                 workerReferences(QStringLiteral("row")) + QStringLiteral(" where ")
          << namesPerson(QStringLiteral("row"), QStringLiteral("h_tabel.w_id"), QStringLiteral("person.id")) +
                 QStringLiteral(" and h_tabel.smena=%1 and month=:mnth and s.w_id = h_tabel.w_id and")
                     .arg(shift)
          << QStringLiteral("h_tabel.year=:yea and s.data >=:date1 and s.data <:date2")
          << QStringLiteral("group by person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,"
                            "h_tabel.id ")
          << QStringLiteral("order by fio");
    return lines;
}

QStringList TimesheetStore::monthSummaryStatement() {
    QStringList sums;
    for (int d = 1; d <= 31; ++d)
        sums << QStringLiteral("sum(d%1) as sd%1").arg(d);
    return {
        QStringLiteral("select person.s_caption fio,"),
        sums.join(QLatin1Char(',')) +
            QStringLiteral(" from accounts_dep.h_tabel, cmn_contractor.person person, ") +
            workerReferences(QStringLiteral("row")) + QStringLiteral(" where"),
        namesPerson(QStringLiteral("row"), QStringLiteral("h_tabel.w_id"), QStringLiteral("person.id")) +
            QStringLiteral(" and month=:mnth and"),
        QStringLiteral("year=:yea group by fio order by fio"),
    };
}

QString TimesheetStore::tableYearsStatement() {
    return QStringLiteral(
        "select distinct ht.year from accounts_dep.h_tabel ht where ht.year is not null order by year");
}

QString TimesheetStore::payYearsStatement() {
    return QStringLiteral("select distinct ht.year from accounts_dep.h_tabel ht order by year");
}

QList<int> TimesheetStore::tableYears() const {
    data::Query query(connection_);
    query.setText(tableYearsStatement());
    query.open();
    QList<int> years;
    for (query.first(); !query.eof(); query.next())
        years << query.fieldByName(QStringLiteral("year")).asInteger();
    return years;
}

QStringList TimesheetStore::payTimesheetStatement(PayView view) {
    QStringList lines;
    switch (view) {
    case PayView::Housekeeping:
        return extraWorkStatement(QStringLiteral("7777"));
    case PayView::AveragePiecework:
        return extraWorkStatement(QStringLiteral("7778"));
    case PayView::General:
        lines << QStringLiteral("select p.s_caption fio, p.id,")
              << QStringLiteral("coalesce((select sum(s.time) ") +
                     personsEntries(QStringLiteral("s.data<:d_date1 and s.data>=:d_date2")) +
                     QStringLiteral("),0)+")
              << QStringLiteral("coalesce((select sum(f.cnt) ") +
                     personsRecords(QStringLiteral("f.d_date<:d_date7 and f.d_date>=:d_date8")) +
                     QStringLiteral("),0) i_time,")
              << QStringLiteral("coalesce((select sum((s.kol_vo-s.brak)*s.cena)::numeric(15,2) ") +
                     personsEntries(QStringLiteral("s.data<:d_date3 and s.data>=:d_date4")) +
                     QStringLiteral("),0)+ ")
              << QStringLiteral("coalesce((select sum(f.cnt*f.price)::numeric(15,2) ") +
                     personsRecords(QStringLiteral("f.d_date<:d_date5 and f.d_date>=:d_date6")) +
                     QStringLiteral("),0) f_price,");
        lines << daySums();
        lines << personsRowsFrom()
              << QStringLiteral("where h.year=:i_year and h.month=:i_month and ") + personsRow()
              << QStringLiteral("group by p.id, p.s_caption") << QStringLiteral("order by fio");
        return lines;
    case PayView::Piecework:
        lines << QStringLiteral("select p.s_caption fio, p.id,h.i_type,")
              << QStringLiteral("(select sum(s.time) ") +
                     personsEntries(QStringLiteral("s.data<:d_date1 and s.data>=:d_date2")) +
                     QStringLiteral(") i_time,")
              << QStringLiteral("(select sum((s.kol_vo-s.brak)*s.cena)::numeric(15,2) ") +
                     personsEntries(QStringLiteral("s.data<:d_date3 and s.data>=:d_date4")) +
                     QStringLiteral(") f_price,")
              << QStringLiteral("(select case when coalesce(sum(s.time),0)::numeric(15,2)=0 then 0 else "
                                "coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(s.time),0)::numeric(15,2) end ") +
                     personsEntries(QStringLiteral("s.data<:d_date5 and s.data>=:d_date6")) +
                     QStringLiteral(") average_price,");
        lines << daySums();
        lines << personsRowsFrom()
              << QStringLiteral("where h.year=:i_year and h.month=:i_month and %1 and i_type=0")
                     .arg(personsRow())
              << QStringLiteral("group by p.id, p.s_caption, h.i_type") << QStringLiteral("order by fio");
        return lines;
    }
    return {};
}

int TimesheetStore::payTimesheetBounds(PayView view) {
    return view == PayView::General ? 8 : 6;
}

// The whole of the month: each part is counted when it exists, so that a month with journal earnings
// and no extra-work pay still shows its total.
QStringList TimesheetStore::monthMoneyStatement() {
    return {
        QStringLiteral(
            "select(case when parts.smena is null and parts.fatigue is null then null else "
            "coalesce(parts.smena,0)+coalesce(parts.fatigue,0) end)::numeric(20,2) price from (select"),
        QStringLiteral(
            "(select sum((s.kol_vo-s.brak)*s.cena) from accounts_dep.smena s where s.data<:d_date1 "
            "and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0) smena,"),
        QStringLiteral("(select sum(f.cnt*f.price) from accounts_dep.fatigue f where f.d_date<:d_date3 and "
                       "f.d_date>=:d_date4 and f.cnt>0 and f.price>0) fatigue) parts")};
}

QString TimesheetStore::journalMoneyStatement() {
    return QStringLiteral("select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from "
                          "accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and "
                          "s.kol_vo>0");
}

QString TimesheetStore::extraWorkMoneyStatement(int kind) {
    return QStringLiteral("select sum(f.cnt*f.price)::numeric(100,2) as price from "
                          "accounts_dep.fatigue f where f.d_date<:d_date1 and "
                          "f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=%1")
        .arg(kind);
}

QStringList TimesheetStore::extraWorkKindsStatement() {
    return {QStringLiteral("select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from accounts_dep.vid_oper "
                           "vo,accounts_dep.norm n, accounts_dep.oper o "),
            QStringLiteral("where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)")};
}

QStringList TimesheetStore::extraWorkListStatement() {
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

QString TimesheetStore::averagePieceworkStatement(const QDate& day) {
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

void TimesheetStore::priceAveragePiecework(const QDate& day) const {
    runWrite(connection_, [&] {
        lockMonthForWrite(connection_, TimesheetRows::ExtraWork, Month::of(day));
        connection_.execute(recorded(averagePieceworkStatement(day), action::kAveragePrice, kRecords.history,
                                     QStringLiteral("i_mnth=%1 and i_year=%2 and id_o=7778")
                                         .arg(integer(day.month()), integer(day.year()))));
        return true;
    });
}

QString TimesheetStore::insertExtraWorkStatement(const ExtraWorkRecord& r) {
    return QStringLiteral(
               "INSERT INTO accounts_dep.fatigue(id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, "
               "price, i_holiday, i_night)VALUES(") +
           QStringLiteral("%1, %2 ,%3, '%4', %5, %6, %7, %8, %9, %10, %11)")
               .arg(integer(r.nomenclature), integer(r.kind), integer(r.worker), data::sql::date(r.day),
                    integer(r.day.month()), integer(r.day.year()), integer(r.shift), integer(r.hours),
                    data::sql::price(r.price), integer(r.holiday), integer(r.night));
}

QString TimesheetStore::updateExtraWorkStatement(const ExtraWorkRecord& r, int id) {
    return QStringLiteral(
               "UPDATE accounts_dep.fatigue SET id_nom=%1, id_o=%2, id_p=%3, cnt=%4, price=%5, i_holiday=%6, "
               "i_night=%7 where id=%8")
        .arg(integer(r.nomenclature), integer(r.kind), integer(r.worker), integer(r.hours),
             data::sql::price(r.price), integer(r.holiday), integer(r.night), integer(id));
}

QString TimesheetStore::deleteExtraWorkStatement(int id) {
    return QStringLiteral("delete from accounts_dep.fatigue where id=") + integer(id);
}

QString TimesheetStore::extraWorkCellStatement(int id, bool forUpdate) {
    return QStringLiteral("select id_p, id_o, i_night, d_date from accounts_dep.fatigue where id=") +
           integer(id) + (forUpdate ? QStringLiteral(" for update") : QString());
}

QString TimesheetStore::extraWorkDayHoursStatement(const ExtraWorkCell& cell) {
    return QStringLiteral(
               "select sum(f.cnt) as tim from accounts_dep.fatigue f where f.id_p =%1  and f.id_o=%2 "
               "and i_night=%3 and f.d_date =to_date('%4', 'DD.MM.YYYY') group by f.id_p, f.d_date")
        .arg(integer(cell.worker), integer(cell.kind), integer(cell.night), data::sql::date(cell.day));
}

QString TimesheetStore::extraWorkRowCountStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("select count(w_id) as cnt from accounts_dep.h_tabel where ") + extraWorkRow(cell);
}

QString TimesheetStore::extraWorkSetDayStatement(const ExtraWorkCell& cell, int hours) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=%2 where %3")
        .arg(integer(cell.day.day()), integer(hours), extraWorkRow(cell));
}

QString TimesheetStore::extraWorkClearDayStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("update accounts_dep.h_tabel set d%1=null where %2")
        .arg(integer(cell.day.day()), extraWorkRow(cell));
}

QString TimesheetStore::extraWorkDeleteEmptyRowStatement(const ExtraWorkCell& cell) {
    return QStringLiteral("delete from accounts_dep.h_tabel where %1 and %2")
        .arg(extraWorkRow(cell), noDayHoldsHours());
}

QString TimesheetStore::extraWorkInsertRowStatement(const ExtraWorkCell& cell, int hours) {
    return QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, month, year, d%1, i_night) "
                          "values(%2, %3, %4, %5, %6, %7)")
        .arg(integer(cell.day.day()), integer(cell.kind), integer(cell.worker), integer(cell.day.month()),
             integer(cell.day.year()), integer(hours), integer(cell.night));
}

WriteResult TimesheetStore::saveExtraWork(const ExtraWorkRecord& record, int id,
                                          const WriteOptions& options) const {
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
    };
    return saveRecord(kRecords, connection_, id, save, options);
}

WriteResult TimesheetStore::deleteExtraWork(int id, const WriteOptions& options) const {
    return deleteRecord(kRecords, connection_, id, deleteExtraWorkStatement(id), options);
}

void TimesheetStore::rebuildShiftRows(const Month& month,
                                      const std::function<void(int day)>& progress) const {
    rebuildMonth(connection_, shiftRows(), month, progress);
}

void TimesheetStore::rebuildExtraWorkRows(const Month& month,
                                          const std::function<void(int day)>& progress) const {
    rebuildMonth(connection_, extraWorkRows(), month, progress);
}

} // namespace domain
