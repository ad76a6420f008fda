// The pay timesheet's rebuild of the extra-work rows of a month for 300 workers with day and night
// records on most days: the rebuild as built (the month's lock, then one statement that deletes and
// writes the month's rows, in one transaction) against the statement-by-statement method it replaces (a
// count and an insert or update per worker, kind, day/night and day) and against one INSERT ... SELECT of
// the month after the delete, the lower bound, in the same run. All leave the same rows; the goal is the
// rebuild over the lower bound. --small: 30 workers, medians of 3 runs.
#include "bench/Bench.h"
#include "bench/RebuildRuns.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "domain/MonthRebuild.h"
#include "tests/support/TestDb.h"
#include "tests/timesheets/tst_shift_reference.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using bench::Result;
using bench::runOnce;

namespace {

const timesheets::Month kMonth{2021, 3};

// February to April 2021: each of the workers (persons 1 to N) has on about 85% of the days a housekeeping
// day record (two on some days) and on about 70% an average-piecework night record.
QString plant(int workers) {
    const QString records = QStringLiteral(
        "insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, "
        "i_holiday, i_night) "
        "select 5, %2, w, d, extract(month from d), extract(year from d), 1, 1 + (random() * 7)::int, 150, "
        "0, %3 "
        "from generate_series(date '2021-02-01', date '2021-04-30', interval '1 day') d, generate_series(1, "
        "%1) w "
        "where random() < %4;");
    // The workers are persons: the rebuild counts only records whose worker someone is.
    const QString persons =
        QStringLiteral("insert into cmn_contractor.person (id, s_caption) select w, 'Рабочий ' "
                       "|| w from generate_series(1, %1) w;")
            .arg(workers);
    return persons + QStringLiteral("select setseed(0.5);") +
           records.arg(workers).arg(7777).arg(0).arg(0.85) + records.arg(workers).arg(7777).arg(0).arg(0.2) +
           records.arg(workers).arg(7778).arg(1).arg(0.7) + QStringLiteral("analyze accounts_dep.fatigue;");
}

// The whole month's extra-work rows in one statement after the delete.
QString lowerBoundInsert(const timesheets::Month& month) {
    QStringList columns, sums;
    for (int d = 1; d <= month.days(); ++d) {
        columns << QStringLiteral("d%1").arg(d);
        sums
            << QStringLiteral("sum(cnt) filter (where d_date='%1')").arg(month.day(d).toString("dd.MM.yyyy"));
    }
    return QStringLiteral("insert into accounts_dep.h_tabel(i_type, w_id, i_night, month, year, %1) "
                          "select id_o, id_p, i_night, %2, %3, %4 from accounts_dep.fatigue "
                          "where d_date>='%5' and d_date<'%6' "
                          "group by id_o, id_p, i_night having sum(cnt) is not null")
        .arg(columns.join(", "))
        .arg(month.month)
        .arg(month.year)
        .arg(sums.join(", "), month.first().toString("dd.MM.yyyy"), month.next().toString("dd.MM.yyyy"));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    const int workers = arguments.size(300, 30);
    const int rounds = arguments.size(7, 3);
    testing::TestDb db;
    db.exec(plant(workers));
    data::Connection connection(QStringLiteral("bench"));
    if (!connection.open(db.connectionString())) return 1;
    const QString records =
        db.value(QStringLiteral("select count(*) from accounts_dep.fatigue where d_date>='2021-03-01' and "
                                "d_date<'2021-04-01'"));

    Result built, bound, reference;
    // The rebuild and the lower bound alternate, so that both meet the same load; the medians count.
    for (int round = 0; round < rounds; ++round) {
        runOnce(db, built, [&] { return domain::rebuildMonth(connection, domain::extraWorkRows(), kMonth); });
        runOnce(db, bound, [&] {
            data::Transaction transaction(connection);
            connection.execute(domain::deleteMonthStatement(domain::extraWorkRows(), kMonth));
            connection.execute(lowerBoundInsert(kMonth));
            transaction.commit();
            return 2;
        });
    }
    runOnce(db, reference, [&] {
        return shiftreference::referenceRebuild(connection, shiftreference::extraWorkReference, kMonth);
    });

    std::printf("March 2021: %d workers, %s extra-work records, %d extra-work rows\n", workers,
                qPrintable(records), built.rowCount());
    std::printf("%-28s %11s %12s %9s\n", "method", "statements", "time", "ratio");
    std::printf("%-28s %11d %9.1f ms %9s\n", "rebuild as built", built.statements, built.median(), "");
    std::printf("%-28s %11d %9.1f ms %8.1fx\n", "statement by statement", reference.statements,
                reference.median(), reference.median() / built.median());
    std::printf("%-28s %11d %9.1f ms %8.2fx\n", "one INSERT ... SELECT (bound)", bound.statements,
                bound.median(), built.median() / bound.median());
    std::printf("times: medians of %d alternating runs, the statement-by-statement method one run; "
                "statements\nwithout BEGIN and COMMIT; ratio: statement by statement over the rebuild, the "
                "rebuild over\nthe lower bound\n",
                rounds);
    bench::Checks check;
    check(built.rowCount() > 0, QStringLiteral("extra-work rows rebuilt"));
    check(built.rows == reference.rows && built.rows == bound.rows,
          QStringLiteral("the same rows by all three methods"));
    const int status = check.report();
    bench::goal("extra-rebuild-300", built.median() / bound.median(), 1.5);
    return status;
}
