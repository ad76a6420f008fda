/*
 * Builds the SQL of a month's pay figures, runs it, and turns the rows into worker totals and pay
 * statements, with every money figure cast to whole kopecks by the database. readTotals runs the
 * totals query, which lists the workers in name order, and keeps a map from person id to list
 * position. It then uses that map to attach each worker's per-kind extra-work figures.
 * readStatements calls it inside readConsistently, makes one statement per worker, and routes
 * every journal line, extra-work line and day-sum row to its statement through the same map. A row
 * of a person who is not in the totals is dropped. An optional worker id narrows every query to
 * that one person.
 */
#include "domain/PayStatementStore.h"

#include "data/Sql.h"
#include "domain/WorkerIdentity.h"

#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <map>

using data::sql::integer;

namespace domain {

namespace {

// " and {column}={worker}" when the reads are for one worker.
QString onlyWorker(const QString& column, std::optional<int> worker) {
    // With a worker id this appends " and {column}=" followed by the id's integer text; with none
    // it returns empty text, so the where clause it is appended to is left unchanged.
    return worker ? QStringLiteral(" and %1=%2").arg(column, integer(*worker)) : QString();
}

// A money figure the database has rounded to two decimals, as kopecks.
QString inKopecks(const QString& figure) {
    // The figure arrives already rounded to two decimals, so multiplying by 100 gives a whole
    // number before the bigint cast: 12.34 becomes 1234.00 and then 1234 kopecks.
    return QStringLiteral("((%1)*100)::bigint").arg(figure);
}

// "{table} {alias}, {references} where {the references' rows}": a worker's records with the person
// their references name (column w_person of the alias "worker").
QString withPersons(const QString& records, const QString& reference) {
    // The text ends inside a where clause, which is why callers append their own conditions with "
    // and ..." straight after it.
    return QStringLiteral("%1, %2 where %3")
        .arg(records, workerReferences(QStringLiteral("worker")),
             referenceIn(QStringLiteral("worker"), reference));
}

// The journal's and the extra-work records' figures per worker, each summed and rounded as the pay
// timesheet's views sum and round it; then the persons they belong to.
QString totalsStatement(const Month& month, std::optional<int> worker) {
    // The product is summed per worker; the cast to numeric(15,2) that rounds it is added where
    // the statement is filled in below.
    const QString piecework = QStringLiteral("sum((s.kol_vo-s.brak)*s.cena)");
    // Pay over hours, with 0 when the hours sum is empty or zero, which guards the division. For
    // example, 1000.00 over 8 hours gives 125.00, which becomes 12500 kopecks.
    const QString perHour =
        QStringLiteral("case when coalesce(sum(s.time),0)::numeric(15,2)=0 then 0 else "
                       "coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(s.time),0)::numeric(15,2) end");
    // The first arg call fills %1 to %8 and the second fills %9 and %10. The final where clause
    // keeps only persons found in j or e, the left joins plus coalesce turn a missing part into
    // zeros, and ordering by id after the name keeps persons with the same name in a fixed order.
    return QStringLiteral(
               "with j as (select worker.w_person as id, sum(s.time) as hours, %1 as pay, %2 as per_hour "
               "from %3 and %4%5 group by worker.w_person), "
               "e as (select worker.w_person as id, sum(f.cnt) as hours, %6 as pay "
               "from %7 and %8%9 group by worker.w_person) "
               "select p.id, p.s_caption as name, p.s_code as number, coalesce(j.hours,0) as "
               "piecework_hours, "
               "coalesce(j.pay,0) as piecework, coalesce(j.per_hour,0) as piecework_per_hour, "
               "coalesce(e.hours,0) as extra_hours, coalesce(e.pay,0) as extra_pay "
               "from cmn_contractor.person p left join j on j.id=p.id left join e on e.id=p.id "
               "where p.id in (select id from j union select id from e)%10 order by p.s_caption, p.id")
        .arg(inKopecks(piecework + QStringLiteral("::numeric(15,2)")), inKopecks(perHour),
             withPersons(QStringLiteral("accounts_dep.smena s"), QStringLiteral("s.w_id")),
             withinMonth(QStringLiteral("s.data"), month),
             onlyWorker(QStringLiteral("worker.w_person"), worker),
             inKopecks(QStringLiteral("sum(f.cnt*f.price)::numeric(15,2)")),
             withPersons(QStringLiteral("accounts_dep.fatigue f"), QStringLiteral("f.id_p")),
             withinMonth(QStringLiteral("f.d_date"), month))
        .arg(onlyWorker(QStringLiteral("worker.w_person"), worker),
             onlyWorker(QStringLiteral("p.id"), worker));
}

// The housekeeping and average-piecework views' figures per worker, kind and night flag.
QString extraWorkFiguresStatement(const Month& month, std::optional<int> worker) {
    // Extra-work pay per hour, worked out as in the piecework case; zero or missing hours give 0.
    const QString perHour = QStringLiteral("case when coalesce(sum(f.cnt),0)::numeric(15,2)=0 then 0 else "
                                           "coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(15,2) end");
    // Groups by worker, kind and night flag (the ordinals 1, 2, 3). A record with no kind or no
    // night flag is left out of these figures.
    return QStringLiteral("select worker.w_person as worker, f.id_o::bigint as kind, f.i_night as night, "
                          "sum(f.cnt) as hours, %1 as pay, %2 as per_hour from %3 "
                          "and %4%5 and f.id_o is not null and f.i_night is not null "
                          "group by 1, 2, 3 order by 1, 2, 3")
        .arg(inKopecks(QStringLiteral("sum(f.cnt*f.price)::numeric(15,2)")), inKopecks(perHour),
             withPersons(QStringLiteral("accounts_dep.fatigue f"), QStringLiteral("f.id_p")),
             withinMonth(QStringLiteral("f.d_date"), month),
             onlyWorker(QStringLiteral("worker.w_person"), worker));
}

// Each line's sum is rounded as the journal rounds it.
QString journalLinesStatement(const Month& month, std::optional<int> worker) {
    // Each line is rounded to two decimals before the kopeck conversion. The inner join drops an
    // entry with no worker reference. The left joins keep an entry whose product or operation row
    // is gone, and its missing names come back as nulls.
    return QStringLiteral(
               "select worker.w_person as worker, s.id, s.data, s.smena, i.marka, v.vid, o.naimen, s.color, "
               "s.kol_vo, s.brak, s.time, s.cena, s.ok, %1 as sum from accounts_dep.smena s "
               "join %2 on %3 "
               "left join accounts_dep.izdel i on i.id=s.i_id left join accounts_dep.oper o on o.id=s.o_id "
               "left join accounts_dep.vid_oper v on v.id=o.vid "
               "where %4%5 order by worker.w_person, s.data, s.smena, s.id")
        .arg(inKopecks(QStringLiteral("round((s.kol_vo-s.brak)*s.cena::numeric, 2)")),
             workerReferences(QStringLiteral("worker")),
             referenceIn(QStringLiteral("worker"), QStringLiteral("s.w_id")),
             withinMonth(QStringLiteral("s.data"), month),
             onlyWorker(QStringLiteral("worker.w_person"), worker));
}

QString extraWorkLinesStatement(const Month& month, std::optional<int> worker) {
    return QStringLiteral(
               "select worker.w_person as worker, f.id, f.d_date, f.id_o::bigint as kind, v.vid, f.i_night, "
               "f.cnt, f.price::double precision as price, %1 as sum "
               "from accounts_dep.fatigue f join %2 on %3 left join accounts_dep.vid_oper v on v.id=f.id_o "
               "where %4%5 order by 1, f.d_date, f.id_o, f.i_night, f.id")
        .arg(inKopecks(QStringLiteral("round(f.cnt*f.price, 2)")), workerReferences(QStringLiteral("worker")),
             referenceIn(QStringLiteral("worker"), QStringLiteral("f.id_p")),
             withinMonth(QStringLiteral("f.d_date"), month),
             onlyWorker(QStringLiteral("worker.w_person"), worker));
}

// The day sums of each worker's shift rows (i_type 0, as the piecework view picks them) and of his
// other rows.
QString daysStatement(const Month& month, std::optional<int> worker) {
    // Builds the 31 column sums d1 to d31, one per possible day.
    QStringList days;
    for (int d = 1; d <= 31; ++d)
        days << QStringLiteral("sum(h.d%1) as d%1").arg(d);
    // A null i_type is coalesced to false, so only rows with i_type 0 count as piecework. Grouping
    // by worker and that flag yields at most two rows per worker.
    return QStringLiteral(
               "select worker.w_person as worker, coalesce(h.i_type=0, false)::integer as piecework, "
               "%1 from %2 and h.year=%3 and h.month=%4%5 group by 1, 2")
        .arg(days.join(QLatin1String(", ")),
             withPersons(QStringLiteral("accounts_dep.h_tabel h"), QStringLiteral("h.w_id")),
             integer(month.year), integer(month.month),
             onlyWorker(QStringLiteral("worker.w_person"), worker));
}

// A null day sum stays empty instead of turning into 0, so a day the rows hold nothing for can be
// told apart from a day of zero hours.
std::optional<qint64> optionalInteger(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return value.toLongLong();
}

// A null output kind gives empty text, 0 gives the first label and any other value the second.
QString outputOf(const QVariant& output) {
    if (output.isNull()) return QString();
    return output.toInt() == 0 ? QStringLiteral("Готовая продукция") : QStringLiteral("Заготовки");
}

// The workers of the month with their totals, and where each stands in the list.
struct Totals {
    std::vector<WorkerTotals> workers;
    // Maps a person id to the position of that worker in the workers list.
    std::map<int, std::size_t> index;
};

// The totals query must run first: it fills both the list and the index, and the extra-work
// figures read next find their worker only through that index.
Totals readTotals(data::Connection& connection, const Month& month, std::optional<int> worker) {
    Totals result;
    forEachRow(connection, totalsStatement(month, worker), [&](const ResultRow& row) {
        WorkerTotals w;
        w.worker = {row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("name")).toString(),
                    row.value(QStringLiteral("number")).toString()};
        StatementTotals& t = w.totals;
        t.pieceworkHours = row.value(QStringLiteral("piecework_hours")).toLongLong();
        t.piecework = row.value(QStringLiteral("piecework")).toLongLong();
        t.pieceworkPerHour = row.value(QStringLiteral("piecework_per_hour")).toLongLong();
        t.extraWorkHours = row.value(QStringLiteral("extra_hours")).toLongLong();
        t.extraWorkPay = row.value(QStringLiteral("extra_pay")).toLongLong();
        // The general view adds the two parts, each rounded first.
        t.hours = t.pieceworkHours + t.extraWorkHours;
        t.total = t.piecework + t.extraWorkPay;
        t.perHour = shareOf(t.total, t.hours);
        // The index is taken before push_back, so it equals the new element's position.
        result.index[w.worker.id] = result.workers.size();
        result.workers.push_back(std::move(w));
    });
    forEachRow(connection, extraWorkFiguresStatement(month, worker), [&](const ResultRow& row) {
        const auto at = result.index.find(row.value(QStringLiteral("worker")).toInt());
        // Figures of a person missing from the totals are skipped.
        if (at == result.index.end()) return;
        result.workers[at->second].totals.extraWork.push_back(
            {row.value(QStringLiteral("kind")).toInt(), row.value(QStringLiteral("night")).toInt(),
             row.value(QStringLiteral("hours")).toLongLong(), row.value(QStringLiteral("pay")).toLongLong(),
             row.value(QStringLiteral("per_hour")).toLongLong()});
    });
    return result;
}

std::vector<PayStatement> readStatements(data::Connection& connection, const Month& month,
                                         std::optional<int> worker) {
    std::vector<PayStatement> statements;
    readConsistently(connection, [&] {
        const Totals totals = readTotals(connection, month, worker);
        // Clearing first means each run of this body starts from an empty list.
        statements.clear();
        for (const WorkerTotals& w : totals.workers)
            statements.push_back({month, w.worker, {}, {}, {}, w.totals, {}});
        // The statement a row belongs to; none for a worker who is no person.
        const auto statementOf = [&](const ResultRow& row) -> PayStatement* {
            const auto at = totals.index.find(row.value(QStringLiteral("worker")).toInt());
            return at == totals.index.end() ? nullptr : &statements[at->second];
        };

        forEachRow(connection, journalLinesStatement(month, worker), [&](const ResultRow& row) {
            PayStatement* statement = statementOf(row);
            if (!statement) return;
            statement->journal.push_back(
                {row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("data")).toDate(),
                 row.value(QStringLiteral("smena")).toInt(), row.value(QStringLiteral("marka")).toString(),
                 row.value(QStringLiteral("vid")).toString(), outputOf(row.value(QStringLiteral("naimen"))),
                 colourNote(row.value(QStringLiteral("color")).toInt()),
                 row.value(QStringLiteral("kol_vo")).toLongLong(),
                 row.value(QStringLiteral("brak")).toLongLong(),
                 row.value(QStringLiteral("time")).toLongLong(), row.value(QStringLiteral("cena")).toDouble(),
                 row.value(QStringLiteral("sum")).toLongLong(), row.value(QStringLiteral("ok")).toString()});
        });
        forEachRow(connection, extraWorkLinesStatement(month, worker), [&](const ResultRow& row) {
            PayStatement* statement = statementOf(row);
            if (!statement) return;
            statement->extraWork.push_back(
                {row.value(QStringLiteral("id")).toInt(), row.value(QStringLiteral("d_date")).toDate(),
                 row.value(QStringLiteral("kind")).toInt(), row.value(QStringLiteral("vid")).toString(),
                 row.value(QStringLiteral("i_night")).toInt(), row.value(QStringLiteral("cnt")).toLongLong(),
                 row.value(QStringLiteral("price")).toDouble(),
                 row.value(QStringLiteral("sum")).toLongLong()});
        });
        forEachRow(connection, daysStatement(month, worker), [&](const ResultRow& row) {
            PayStatement* statement = statementOf(row);
            if (!statement) return;
            const bool piecework = row.value(QStringLiteral("piecework")).toInt() != 0;
            // Only the month's own days are written, so in a 28-day February the sums d29 to d31
            // are ignored and those days stay empty.
            for (int d = 1; d <= month.days(); ++d) {
                const std::optional<qint64> hours = optionalInteger(row.value(QStringLiteral("d%1").arg(d)));
                StatementDay& day = statement->days[d - 1];
                (piecework ? day.piecework : day.extraWork) = hours;
            }
        });
    });
    return statements;
}

} // namespace

std::optional<qint64> StatementDay::total() const {
    // A day is empty only when both halves are empty. Otherwise a missing half counts as 0, so
    // piecework 8 with no extra work gives 8.
    if (!piecework && !extraWork) return std::nullopt;
    return piecework.value_or(0) + extraWork.value_or(0);
}

bool timesheetLacksHours(const PayStatement& s) {
    // Takes a pointer to either half of a day. A day holding 0 still counts as having a value,
    // because only an empty optional is false.
    const auto anyDay = [&s](std::optional<qint64> StatementDay::*kind) {
        return std::any_of(s.days.begin(), s.days.end(),
                           [kind](const StatementDay& d) { return bool(d.*kind); });
    };
    const bool journalHours = std::any_of(s.journal.begin(), s.journal.end(),
                                          [](const StatementJournalLine& l) { return l.hours > 0; });
    const bool extraWorkHours = std::any_of(s.extraWork.begin(), s.extraWork.end(),
                                            [](const StatementExtraWorkLine& l) { return l.hours > 0; });
    // True when the records have positive hours of a kind but no day of the timesheet holds a
    // value of that kind.
    return (journalHours && !anyDay(&StatementDay::piecework)) ||
           (extraWorkHours && !anyDay(&StatementDay::extraWork));
}

QString colourNote(int colour) {
    // A colour of 0 or below gives no note, 1 gives the primer note, and 1013 gives " (RAL:
    // 1013)".
    if (colour <= 0) return QString();
    if (colour == 1) return QStringLiteral(" (грунт)");
    return QStringLiteral(" (RAL: %1)").arg(colour);
}

std::vector<WorkerTotals> monthTotals(data::Connection& connection, const Month& month) {
    std::vector<WorkerTotals> workers;
    // Reads only the totals and extra-work figures, without the lines and day sums that statements
    // need.
    readConsistently(connection, [&] { workers = readTotals(connection, month, std::nullopt).workers; });
    return workers;
}

std::vector<PayStatement> payStatements(data::Connection& connection, const Month& month) {
    return readStatements(connection, month, std::nullopt);
}

std::optional<PayStatement> payStatement(data::Connection& connection, const Month& month, int worker) {
    // The worker filter also applies to p.id, so at most one statement comes back; none means the
    // person has no entries or records in the month.
    std::vector<PayStatement> statements = readStatements(connection, month, worker);
    if (statements.empty()) return std::nullopt;
    return std::move(statements.front());
}

} // namespace domain
