/*
 * Builds the SQL texts of the shift and pay timesheets and the month's money totals, and keeps one
 * query per list on the store's connection. The queries in Lists are created and filled with their
 * statements on first use through lists(). Each read closes its queries, sets the month's
 * parameters and opens them, so a list's parameters only change while it is closed. Statements
 * other than the lists' (the years, the rebuilds, the closed month) run on the connection each
 * time they are asked for.
 */
#include "domain/TimesheetStore.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/MonthRebuild.h"
#include "domain/RecordWrite.h"
#include "domain/WorkerIdentity.h"

#include <array>
#include <optional>

using data::sql::integer;

namespace domain {

namespace {

// The 31-term day sum over four lines, broken after the days 10, 20 and 30; before is written ahead
// of the first line and after behind the last.
QStringList daySum(const QString& before, const QString& after) {
    // Gives four lines: the days 1 to 10, 11 to 20 and 21 to 30, each ending in '+' so the next
    // line continues the sum, then day 31 alone followed by after.
    QStringList lines;
    QString line = before;
    for (int d = 1; d <= 31; ++d) {
        line += QStringLiteral("coalesce(d%1,0)").arg(d);
        if (d < 31) line += QLatin1Char('+');
        // At d = 10, 20 and 30 the line is closed with its trailing '+', and the next line starts
        // empty; only the first line carries before.
        if (d % 10 == 0) {
            lines << line;
            line.clear();
        }
    }
    // After the loop the line holds only "coalesce(d31,0)", which gets after appended.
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

// kind is put into both the records' f.id_o filter and the rows' i_type filter, so a view shows
// only rows and records of that kind. The rows are grouped by the night flag as well, so a person
// can have a day line and a night line.
QStringList extraWorkStatement(const QString& kind) {
    // Each subselect has its own pair of bounds (d_date1/2, 3/4, 5/6), so the statement takes six
    // bounds, as payTimesheetBounds returns for these views.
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

// The month's bounds of a statement's d_date1, d_date2, ...: odd the next month's first day, even the
// month's first day.
void setMonthBounds(data::Query& query, const Month& month, int bounds) {
    // Odd parameters are the exclusive upper bound ("<") and even ones the inclusive lower bound
    // (">="). For bounds = 4 and March: d_date1 and d_date3 are the first of April, and d_date2
    // and d_date4 are the first of March.
    for (int n = 1; n <= bounds; ++n)
        query.setParam(QStringLiteral("d_date%1").arg(n),
                       n % 2 ? month.nextFirstDayText() : month.firstDayText());
}

} // namespace

// Every query is built on the store's connection and filled once with its statement, and is only
// reparameterised and reopened afterwards.
struct TimesheetStore::Lists {
    explicit Lists(data::Connection& connection)
        : shifts{data::Query(connection), data::Query(connection), data::Query(connection)}
        , summary(connection)
        , views{data::Query(connection), data::Query(connection), data::Query(connection),
                data::Query(connection)}
        , totals{data::Query(connection), data::Query(connection), data::Query(connection),
                 data::Query(connection)} {
        const auto fill = [](data::Query& query, const QStringList& lines) {
            for (const QString& line : lines)
                query.add(line);
        };
        // shifts[0] to shifts[2] hold shifts 1 to 3, matching the shift - 1 index in
        // shiftTimesheet.
        for (int shift = 1; shift <= 3; ++shift)
            fill(shifts[size_t(shift - 1)], shiftTimesheetStatement(shift));
        fill(summary, monthSummaryStatement());
        // Indexed by the enum's value, so views[0] to views[3] follow PayView's order.
        for (PayView view :
             {PayView::Piecework, PayView::Housekeeping, PayView::AveragePiecework, PayView::General})
            fill(views[size_t(view)], payTimesheetStatement(view));
        // The All total's statement comes as several lines (four bounds); the other three totals
        // are single texts with two bounds each.
        fill(totals[size_t(PayTotal::All)], monthMoneyStatement());
        totals[size_t(PayTotal::Journal)].setText(journalMoneyStatement());
        totals[size_t(PayTotal::Housekeeping)].setText(extraWorkMoneyStatement(kHousekeeping));
        totals[size_t(PayTotal::AveragePiecework)].setText(extraWorkMoneyStatement(kAveragePiecework));
    }
    std::array<data::Query, 3> shifts;
    data::Query summary;
    std::array<data::Query, 4> views;  // by PayView
    std::array<data::Query, 4> totals; // by PayTotal
};

TimesheetStore::TimesheetStore(data::Connection& connection)
    : connection_(connection) {}

TimesheetStore::~TimesheetStore() = default;

TimesheetStore::Lists& TimesheetStore::lists() {
    // Nothing is prepared until a list or total is first asked for; each accessor and read goes
    // through here.
    if (!lists_) lists_ = std::make_unique<Lists>(connection_);
    return *lists_;
}

data::Dataset& TimesheetStore::shiftTimesheet(int shift) {
    // at() throws std::out_of_range for a shift outside 1 to 3.
    return lists().shifts.at(size_t(shift - 1));
}

void TimesheetStore::readShiftTimesheets(const Month& month) {
    for (data::Query& list : lists().shifts) {
        // Closed before its parameters are set; the three lists are opened together afterwards.
        list.close();
        list.setParam(QStringLiteral("mnth"), month.month);
        list.setParam(QStringLiteral("yea"), month.year);
        list.setParam(QStringLiteral("date1"), month.firstDayText());
        list.setParam(QStringLiteral("date2"), month.nextFirstDayText());
    }
    rereadShiftTimesheets();
}

void TimesheetStore::rereadShiftTimesheets() {
    std::array<data::Query, 3>& shifts = lists().shifts;
    // Opens the three lists with the parameters last set by readShiftTimesheets.
    data::openAll({&shifts[0], &shifts[1], &shifts[2]});
}

void TimesheetStore::closeShiftTimesheets() {
    for (data::Query& list : lists().shifts)
        list.close();
}

data::Dataset& TimesheetStore::monthSummary() {
    return lists().summary;
}

data::Dataset& TimesheetStore::readMonthSummary(const Month& month) {
    data::Query& summary = lists().summary;
    // Closed before the month's parameters are set, then opened again for the new month.
    summary.close();
    summary.setParam(QStringLiteral("mnth"), month.month);
    summary.setParam(QStringLiteral("yea"), month.year);
    summary.open();
    return summary;
}

data::Dataset& TimesheetStore::payView(PayView view) {
    return lists().views.at(size_t(view));
}

data::Dataset& TimesheetStore::payTotal(PayTotal total) {
    return lists().totals.at(size_t(total));
}

void TimesheetStore::readPayMonth(PayView view, const Month& month) {
    Lists& all = lists();
    data::Query& shown = all.views.at(size_t(view));
    // Only the shown view takes i_month and i_year; the totals take date bounds only.
    shown.close();
    shown.setParam(QStringLiteral("i_month"), month.month);
    shown.setParam(QStringLiteral("i_year"), month.year);
    setMonthBounds(shown, month, payTimesheetBounds(view));
    for (data::Query& total : all.totals) {
        total.close();
        // The All statement has four bounds (journal and extra-work parts); the others have two.
        setMonthBounds(total, month, &total == &all.totals[size_t(PayTotal::All)] ? 4 : 2);
    }
    // The view and all four totals are opened in one call, so they are read for the same month.
    data::openAll({&shown, &all.totals[0], &all.totals[1], &all.totals[2], &all.totals[3]});
}

QList<int> TimesheetStore::payYears() const {
    data::Query years(connection_);
    years.setText(payYearsStatement());
    years.open();
    QList<int> found;
    // payYearsStatement keeps null years, so they are skipped here; tableYears needs no such check
    // because its statement leaves them out.
    for (years.first(); !years.eof(); years.next())
        if (!years.fieldByName(QStringLiteral("year")).isNull())
            found << years.fieldByName(QStringLiteral("year")).asInteger();
    return found;
}

QStringList TimesheetStore::shiftTimesheetStatement(int shift) {
    QStringList lines{QStringLiteral("select person.s_caption fio, ")};
    lines << daySum(QStringLiteral("("), QStringLiteral(") as summ, "));
    // Average price is the row's journal earnings divided by its day sum, 0 when the day sum is 0.
    // Example: days adding to 18 and earnings of 900 give 50.00.
    lines << daySum(QStringLiteral("case when ("), QStringLiteral(")=0 then 0 else"));
    // Earnings are the price times the good quantity (quantity less rejects) of the person's
    // entries dated within the month.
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
    // sd1 to sd31 sum a day over every row of the month for the same fio, whatever the shift.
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
        // Both extra-work views share one statement, differing only in the kind they filter on.
        return extraWorkStatement(QStringLiteral("7777"));
    case PayView::AveragePiecework:
        return extraWorkStatement(QStringLiteral("7778"));
    case PayView::General:
        // Hours are the journal's hours plus the extra-work count, and pay is the journal's
        // earnings plus extra-work pay. Each part is coalesced to 0, so a person with only one
        // kind still gets a figure.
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
        // The bounds run d_date1/2 (journal hours), 7/8 (extra-work count), 3/4 (journal pay) and
        // 5/6 (extra-work pay): eight in all, as payTimesheetBounds gives for General.
        lines << daySums();
        lines << personsRowsFrom()
              << QStringLiteral("where h.year=:i_year and h.month=:i_month and ") + personsRow()
              << QStringLiteral("group by p.id, p.s_caption") << QStringLiteral("order by fio");
        return lines;
    case PayView::Piecework:
        // Only rows of type 0, with journal hours and earnings; average_price is earnings per hour
        // and is 0 when the hours sum to 0.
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
    // Reached only for a value outside the four views; the list is then empty.
    return {};
}

int TimesheetStore::payTimesheetBounds(PayView view) {
    return view == PayView::General ? 8 : 6;
}

// The whole of the month: each part is counted when it exists, so that a month with journal earnings
// and no extra-work pay still shows its total.
QStringList TimesheetStore::monthMoneyStatement() {
    // Each part counts only entries and records with a positive price and quantity. Example:
    // journal 1200.50 and no extra-work records give 1200.50; neither part gives null.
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
    // Counts only entries with a positive price and quantity, with the month's two bounds.
    return QStringLiteral("select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from "
                          "accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and "
                          "s.kol_vo>0");
}

QString TimesheetStore::extraWorkMoneyStatement(int kind) {
    // kind selects the records by f.id_o; the store passes kHousekeeping or kAveragePiecework.
    return QStringLiteral("select sum(f.cnt*f.price)::numeric(100,2) as price from "
                          "accounts_dep.fatigue f where f.d_date<:d_date1 and "
                          "f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=%1")
        .arg(kind);
}

void TimesheetStore::rebuildShiftRows(const Month& month,
                                      const std::function<void(int day)>& progress) const {
    // Uses only the connection, not the lists, which is why the rebuilds are const.
    rebuildMonth(connection_, shiftRows(), month, progress);
}

void TimesheetStore::rebuildExtraWorkRows(const Month& month,
                                          const std::function<void(int day)>& progress) const {
    rebuildMonth(connection_, extraWorkRows(), month, progress);
}

std::optional<ClosedMonth> TimesheetStore::closedMonth(const Month& month) const {
    // Delegates to closedMonthForNote on the store's connection.
    return closedMonthForNote(connection_, month);
}

} // namespace domain
