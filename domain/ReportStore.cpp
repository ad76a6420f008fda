/*
 * Builds the SQL of the five report datasets as lists of lines and reads one of them for a period.
 * A subquery built with before = n reads :data(n-1) as its lower bound and :data n as its upper
 * bound. setReportPeriod binds each odd-numbered dataN to the from date and each even-numbered one
 * to the to date, going by the parameter names. Lists makes one Query per Rows value on first use
 * and fixes its connection then. readPeriod closes, rebinds, filters and reopens one query, and
 * retries once when a standby connection is lost.
 */
#include "domain/ReportStore.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include "domain/WorkerIdentity.h"

#include "data/Dataset.h"

#include <QRegularExpression>
#include <array>

namespace domain {

namespace {

// The entry's worker reference names the person of the row.
QString entryOfPerson() {
    // The condition names the "worker" alias, so any statement that uses it must also list
    // workerReferences("worker") among its tables.
    return namesPerson(QStringLiteral("worker"), QStringLiteral("smena.w_id"), QStringLiteral("person.id"));
}

// The sum of the amounts (cnt*price) of the person's extra-work records of the period, those of the
// condition only: "(select coalesce(...)::numeric(15,2) {name} from ...)".
QString personsExtraWork(const QString& name, int before, const QString& condition) {
    // before numbers the upper bound and before-1 the lower bound, so before must be even for the
    // lower bound to get the from date. For example, 4 gives f.d_date<:data4 and f.d_date>=:data3.
    // condition is pasted after the person match, so it must begin with " and " or be empty. The
    // "record" alias keeps the subquery's worker tables apart from the outer "worker" ones.
    return QStringLiteral(
               "(select coalesce(sum(f.cnt*f.price),0)::numeric(15,2) %1 from accounts_dep.fatigue "
               "f, %2 where f.d_date<:data%3 and f.d_date>=:data%4 and %5%6)")
        .arg(name, workerReferences(QStringLiteral("record")))
        .arg(before)
        .arg(before - 1)
        .arg(namesPerson(QStringLiteral("record"), QStringLiteral("f.id_p"), QStringLiteral("person.id")),
             condition);
}

} // namespace

// The outer period uses data1/data2, the three per-person subqueries use data3/data4, data5/data6
// and data7/data8, and the two all-person sums use data9/data10 and data11/data12. person.id and
// izdel.id_nom are grouped although not selected, because the correlated subqueries refer to them.
// Only f_sum7 and f_sum8 also match izdel.id_nom. f_sum78 sums every kind for the person.
QStringList ReportStore::workersReportStatement() {
    return {
        QStringLiteral("select person.s_caption fio, sum(smena.kol_vo-smena.brak)::numeric(15,2) as "
                       "kolvo,vid_oper.vid, "),
        QStringLiteral(
            "sum((kol_vo-brak)*smena.cena)::numeric(15,2) as summa,izdel.nom, oper.naimen, color,"),
        personsExtraWork(QStringLiteral("f_sum7"), 4,
                         QStringLiteral(" and f.id_nom=izdel.id_nom and f.id_o=7777")) +
            QLatin1Char(','),
        personsExtraWork(QStringLiteral("f_sum8"), 6,
                         QStringLiteral(" and f.id_nom=izdel.id_nom and f.id_o=7778")) +
            QLatin1Char(','),
        personsExtraWork(QStringLiteral("f_sum78"), 8, QString()) + QLatin1Char(','),
        QStringLiteral(
            "(select coalesce(sum(f.cnt*f.price),0)::numeric(15,2) f_sum7_all from "
            "accounts_dep.fatigue f where f.d_date<:data10 and f.d_date>=:data9 and f.id_o=7777),"),
        QStringLiteral(
            "(select coalesce(sum(f.cnt*f.price),0)::numeric(15,2) f_sum8_all from "
            "accounts_dep.fatigue f where f.d_date<:data12 and f.d_date>=:data11 and f.id_o=7778)"),
        QStringLiteral(
            "from cmn_contractor.person person,accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper,"),
        QStringLiteral("accounts_dep.oper, ") + workerReferences(QStringLiteral("worker")) +
            QStringLiteral(" where ") + entryOfPerson() +
            QStringLiteral(" and izdel.id=smena.i_id and vid_oper.id=oper.vid"),
        QStringLiteral("and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1"),
        QStringLiteral("group by fio, izdel.nom, vid_oper.vid, person.id, izdel.id_nom, oper.naimen, color"),
        QStringLiteral("order by fio, izdel.nom"),
    };
}

namespace {

// An extra-work sum of the worker: the amount (cnt*price) or the hours (cnt) of a kind, day or night.
QString workerExtraWork(const QString& sum, const QString& name, int before, int kind, int night) {
    // The placeholders follow personsExtraWork: before is the upper bound's number and before-1
    // the lower's. sum is pasted in as an expression, so f.cnt*f.price yields an amount and f.cnt
    // yields hours. kind and night go in as plain numbers.
    return QStringLiteral(
               "(select coalesce(sum(%1),0)::numeric(15,2) %2 from accounts_dep.fatigue f, %3 where "
               "f.d_date<:data%4 and f.d_date>=:data%5 and %6 and f.id_o=%7 and f.i_night=%8)")
        .arg(sum, name, workerReferences(QStringLiteral("record")))
        .arg(before)
        .arg(before - 1)
        .arg(namesPerson(QStringLiteral("record"), QStringLiteral("f.id_p"), QStringLiteral("person.id")))
        .arg(kind)
        .arg(night);
}

} // namespace

// The amounts take pairs data1/data2 to data7/data8 and the hours take data11/data12 to
// data17/data18. The outer period sits between them at data9/data10, which works because
// setReportPeriod goes by parity, not position. The last subquery has no comma because it ends the
// select list.
QStringList ReportStore::workersDetailStatement() {
    const QString amount = QStringLiteral("f.cnt*f.price");
    const QString hours = QStringLiteral("f.cnt");
    return {
        QStringLiteral(
            "select s_caption fio, izdel.marka, vid_oper.vid, oper.naimen, sum(time) as sum_time,"),
        QStringLiteral("sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, sum((kol_vo-brak)*"),
        QStringLiteral("smena.cena) as summa, color, sum(prize*(kol_vo-brak)*cena/100) as s_prize,"),
        workerExtraWork(amount, QStringLiteral("f_sum7"), 2, 7777, 0) + QLatin1Char(','),
        workerExtraWork(amount, QStringLiteral("f_sum7_n"), 4, 7777, 1) + QLatin1Char(','),
        workerExtraWork(amount, QStringLiteral("f_sum8"), 6, 7778, 0) + QLatin1Char(','),
        workerExtraWork(amount, QStringLiteral("f_sum8_n"), 8, 7778, 1) + QLatin1Char(','),
        workerExtraWork(hours, QStringLiteral("f_sum7h"), 12, 7777, 0) + QLatin1Char(','),
        workerExtraWork(hours, QStringLiteral("f_sum7h_n"), 14, 7777, 1) + QLatin1Char(','),
        workerExtraWork(hours, QStringLiteral("f_sum8h"), 16, 7778, 0) + QLatin1Char(','),
        workerExtraWork(hours, QStringLiteral("f_sum8h_n"), 18, 7778, 1),
        QStringLiteral(
            "from cmn_contractor.person "
            "person,accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper, ") +
            workerReferences(QStringLiteral("worker")) + QLatin1Char(' '),
        QStringLiteral("where smena.o_id=oper.id and ") + entryOfPerson() +
            QStringLiteral(" and smena.i_id=izdel.id "),
        QStringLiteral("and oper.vid=vid_oper.id "),
        QStringLiteral("and smena.data<:data10 and smena.data>=:data9 "),
        QStringLiteral("group by fio, marka,vid_oper.vid, oper.naimen, color, person.id "),
        QStringLiteral("order by fio, marka, vid_oper.vid, oper.naimen"),
    };
}

// Uses only data1/data2. mass is massa times the whole kol_vo, rejects included, rounded to two
// places. massa is grouped so it can stand outside the aggregate.
QStringList ReportStore::productsDetailStatement() {
    return {
        QStringLiteral("select izdel.marka, vid_oper.vid vid, oper.naimen, izdel.nom,"),
        QStringLiteral("sum(smena.kol_vo)::numeric as kolvo, sum(smena.brak) as brk, "),
        QStringLiteral("sum((kol_vo-brak)*smena.cena) as summa, color, "
                       "round((izdel.massa*sum(smena.kol_vo))::numeric,2) as mass "),
        QStringLiteral(
            "from accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,accounts_dep.vid_oper where "
            "smena.o_id=oper.id and smena.i_id=izdel.id "),
        QStringLiteral("and smena.o_id=oper.id and oper.vid=vid_oper.id and smena.data<:data2 and "),
        QStringLiteral(
            "smena.data>=:data1 group by izdel.nom, marka, vid_oper.vid, oper.naimen, color,massa "),
        QStringLiteral("order by izdel.nom,marka, vid_oper.vid, oper.naimen"),
    };
}

// Only the mass column differs, and both variants use the good quantity kol_vo-brak. With massa
// 0.3333 and 10 good pieces, Rounded gives 3.33 and AsComputed gives 3.333.
QStringList ReportStore::productSummaryStatement(Boxes boxes) {
    return {
        QStringLiteral("select sum(smena.kol_vo-smena.brak)::numeric as kolvo, vid_oper.vid,"),
        boxes == Boxes::Rounded
            ? QStringLiteral("izdel.nom, oper.naimen, color,  "
                             "round((izdel.massa*sum(smena.kol_vo-smena.brak))::numeric,2) as mass")
            : QStringLiteral(
                  "izdel.nom, oper.naimen, color,izdel.massa*sum(smena.kol_vo-smena.brak) as mass "),
        QStringLiteral(
            "from accounts_dep.smena,accounts_dep.izdel,accounts_dep.vid_oper, accounts_dep.oper where "
            "izdel.id=smena.i_id and vid_oper.id=oper.vid"),
        QStringLiteral("and oper.id=smena.o_id and smena.data<:data2 and smena.data>=:data1 "),
        QStringLiteral("group by izdel.nom,color, oper.naimen, vid_oper.vid, izdel.massa order by izdel.nom"),
    };
}

// Only names of the form data followed by digits are bound, and any other parameter is left alone.
// data3 gets from because 3 is odd, and data4 gets to.
void setReportPeriod(data::Query& query, const QDate& from, const QDate& to) {
    static const QRegularExpression periodBound(QStringLiteral("^data(\\d+)$"));
    for (const QString& name : query.sql().paramNames()) {
        const QRegularExpressionMatch match = periodBound.match(name);
        if (match.hasMatch()) query.setParam(name, match.captured(1).toInt() % 2 == 1 ? from : to);
    }
}

// Each query sits at its Rows enumerator's value, so the array size must match the enum's five
// values. All of them use the one connection passed in.
struct ReportStore::Lists {
    explicit Lists(data::Connection& connection)
        : rows{data::Query(connection), data::Query(connection), data::Query(connection),
               data::Query(connection), data::Query(connection)} {
        const auto fill = [this](Rows which, const QStringList& statement) {
            for (const QString& line : statement)
                rows[size_t(which)].add(line);
        };
        fill(Rows::WorkersReport, workersReportStatement());
        // ProductsReport and ProductSummary come from one statement and differ only in whether
        // mass is rounded.
        fill(Rows::ProductsReport, productSummaryStatement(Boxes::Rounded));
        fill(Rows::WorkersDetail, workersDetailStatement());
        fill(Rows::ProductsDetail, productsDetailStatement());
        fill(Rows::ProductSummary, productSummaryStatement(Boxes::AsComputed));
    }
    std::array<data::Query, 5> rows;
};

ReportStore::ReportStore(data::Connection& primary, data::Connection& standby)
    : connection_(primary)
    , standby_(standby) {}

ReportStore::~ReportStore() = default;

// The connection is chosen once, at the first call. The standby is used only when it is open and
// is a different object from the primary, so the one-connection constructor always reads the
// primary. listsOnStandby_ keeps the choice for readPeriod's retry.
ReportStore::Lists& ReportStore::lists() {
    if (!lists_) {
        listsOnStandby_ = standby_.isOpen() && &standby_ != &connection_;
        lists_ = std::make_unique<Lists>(listsOnStandby_ ? standby_ : connection_);
    }
    return *lists_;
}

data::Dataset& ReportStore::rows(Rows which) {
    return lists().rows[size_t(which)];
}

// The query is closed first so its parameters and filter can change. With an empty outputFilter,
// filtering is switched off, so an earlier call's filter text stays set but unused.
void ReportStore::readPeriod(Rows which, const QDate& from, const QDate& to, const QString& outputFilter) {
    data::Query& query = lists().rows[size_t(which)];
    query.close();
    setReportPeriod(query, from, to);
    if (!outputFilter.isEmpty()) query.setFilter(outputFilter);
    query.setFiltered(!outputFilter.isEmpty());
    try {
        query.open();
    } catch (const data::DbError& e) {
        // A standby that went away: read once more, which opens the connection again, on the primary
        // when the standby is gone.
        if (!e.connectionLost() || !listsOnStandby_) throw;
        // Only one retry is made; a second failure is not caught.
        query.close();
        query.open();
    }
}

} // namespace domain
