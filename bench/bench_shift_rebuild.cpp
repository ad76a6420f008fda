// The shift timesheet's month rebuild for a plant of 50, of 300 and of 10,000 workers (three shifts, two
// journal entries per worker on every working day): the rebuild as built (the month's lock, then one
// statement that deletes and writes the month's rows, in one transaction), the statement-by-statement
// method it replaces (a count and an insert or update per worker and day; not at 10,000 workers, where it
// would take minutes), and one INSERT ... SELECT for the whole month after the delete, the lower bound.
// Each method leaves the same rows; the table shows the statements each sends and its time, and the
// goals are the rebuild over the lower bound. --small: 50 workers, medians of 3 runs.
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
#include <vector>

using bench::Result;
using bench::runOnce;

namespace {

const timesheets::Month kMonth{2021, 3};

// Journal of February to April 2021: worker w (person w) works in shift w % 3 + 1, two entries of product
// 10 and price row 100 a working day.
QString plant(int workers) {
    return QStringLiteral("insert into cmn_contractor.person (id, s_caption) select w, 'Рабочий ' || w from "
                          "generate_series(1, %1) w;"
                          "insert into cmn_gds_and_srv.gds_and_srv (id, s_caption) values (10, 'Б-10');"
                          "insert into accounts_dep.vid_oper (id, vid) values (1, 'Сварка');"
                          "insert into accounts_dep.oper (id, vid, naimen, i_id) values (100, 1, 0, 10);"
                          "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, "
                          "brak, color, time, ok) "
                          "select d, w % 3 + 1, w, 10, 100, 12.5, 10, 0, 0, h, 'no' "
                          "from generate_series(date '2021-02-01', date '2021-04-30', interval '1 day') d, "
                          "generate_series(1, %1) w, (values (4), (5)) hours(h) "
                          "where extract(isodow from d) < 6;"
                          "analyze accounts_dep.smena;")
        .arg(workers);
}

// The whole month in one statement after the delete.
QString lowerBoundInsert(const timesheets::Month& month) {
    QStringList columns, sums;
    for (int d = 1; d <= month.days(); ++d) {
        columns << QStringLiteral("d%1").arg(d);
        sums << QStringLiteral("sum(time) filter (where data='%1')").arg(month.day(d).toString("dd.MM.yyyy"));
    }
    return QStringLiteral("insert into accounts_dep.h_tabel(smena, w_id, month, year, %1) "
                          "select smena, w_id, %2, %3, %4 from accounts_dep.smena "
                          "where data>='%5' and data<'%6' and smena>0 and w_id is not null "
                          "group by smena, w_id having sum(time) is not null")
        .arg(columns.join(", "))
        .arg(month.month)
        .arg(month.year)
        .arg(sums.join(", "), month.first().toString("dd.MM.yyyy"), month.next().toString("dd.MM.yyyy"));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    const std::vector<int> plants = arguments.size<std::vector<int>>({50, 300, 10000}, {50});
    // The statement-by-statement method sends a few statements per worker and day: too slow beyond this.
    constexpr int kLargestReferencePlant = 300;
    const int rounds = arguments.size(9, 3);
    bench::Checks check;
    std::vector<std::pair<int, double>> ratios; // workers, the rebuild over the lower bound
    std::printf("%-8s %-36s %11s %11s %9s\n", "workers", "method", "statements", "time", "ratio");
    for (int workers : plants) {
        testing::TestDb db;
        db.exec(plant(workers));
        data::Connection connection(QStringLiteral("bench"));
        if (!connection.open(db.connectionString())) return 1;

        const auto built = [&] { return domain::rebuildMonth(connection, domain::shiftRows(), kMonth); };
        const auto bound = [&] {
            data::Transaction transaction(connection);
            connection.execute(domain::deleteMonthStatement(domain::shiftRows(), kMonth));
            connection.execute(lowerBoundInsert(kMonth));
            transaction.commit();
            return 2;
        };
        // The rebuild and the lower bound alternate, so that both meet the same load; the medians count.
        Result builtResult, boundResult, referenceResult;
        for (int round = 0; round < rounds; ++round) {
            runOnce(db, builtResult, built);
            runOnce(db, boundResult, bound);
        }
        const bool withReference = workers <= kLargestReferencePlant;
        if (withReference)
            runOnce(db, referenceResult, [&] {
                return shiftreference::referenceRebuild(connection, shiftreference::shiftReference, kMonth);
            });

        const auto line = [&](const char* method, const Result& r, const QString& ratio) {
            std::printf("%-8d %-36s %11d %8.1f ms %9s\n", workers, method, r.statements, r.median(),
                        qPrintable(ratio));
        };
        const double builtMs = builtResult.median();
        line("rebuild as built", builtResult, QString());
        if (withReference)
            line("statement by statement", referenceResult,
                 QStringLiteral("%1x").arg(referenceResult.median() / builtMs, 0, 'f', 1));
        line("one INSERT ... SELECT (lower bound)", boundResult,
             QStringLiteral("%1x").arg(builtMs / boundResult.median(), 0, 'f', 2));
        // Each worker works in one shift: one row each.
        check(builtResult.rowCount() == workers,
              QStringLiteral("%1 workers: %2 rows rebuilt").arg(workers).arg(builtResult.rowCount()));
        check(builtResult.rows == boundResult.rows &&
                  (!withReference || builtResult.rows == referenceResult.rows),
              QStringLiteral("%1 workers: the same rows by %2")
                  .arg(workers)
                  .arg(withReference ? QStringLiteral("all three methods")
                                     : QStringLiteral("the rebuild and the lower bound")));
        ratios.emplace_back(workers, builtMs / boundResult.median());
    }
    std::printf("times: medians of %d alternating runs (the statement-by-statement method: one run); "
                "statements\nwithout BEGIN and COMMIT; ratio: statement by statement over the rebuild, the "
                "rebuild over the\nlower bound\n",
                rounds);
    const int status = check.report();
    for (const auto& [workers, ratio] : ratios)
        bench::goal(qPrintable(QStringLiteral("rebuild-%1").arg(workers)), ratio, 1.5);
    return status;
}
