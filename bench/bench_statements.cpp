// The month's pay statements, charts and check on a generated plant of 300 workers (and of 50 for
// comparison): every worker's statement of the month, one worker's, the three charts' figures
// together and apart, the month check and its repair. The plant is tests/support/GeneratedPlant.h
// in a database of the benchmark's own; times are medians of 9 runs over the program's connection.
// --small: 20 workers, one run of each.
#include "bench/Bench.h"
#include "bench/PeakMemory.h"
#include "data/Connection.h"
#include "domain/MonthChartStore.h"
#include "domain/MonthCheckStore.h"
#include "domain/MonthRebuild.h"
#include "domain/MonthStore.h"
#include "domain/PayStatementStore.h"
#include "engine/Document.h"
#include "reports/MonthChartsWindow.h"
#include "reports/PayStatementLayout.h"
#include "tests/support/GeneratedPlant.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// May 2021 is used both to generate the plant's journal and for every question asked of it.
const domain::Month kMonth{2021, 5};

// The median time of the runs in milliseconds; what the last run counted.
struct Measure {
    double ms = 0;
    long count = 0;
};

// Each run is timed separately by wall clock, and the median is taken; the count is overwritten on
// every run, so only the last run's count is returned.
Measure measure(const std::function<long()>& run, int runs) {
    std::vector<double> times;
    long count = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        count = run();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return {bench::median(times), count};
}

// The time is printed as "%9.1f ms", which is 9 + 3 = 12 characters, the width of the header's
// time column.
void line(int workers, const char* question, const Measure& m, const char* counted) {
    std::printf("%-8d %-40s %9.1f ms %8ld %s\n", workers, question, m.ms, m.count, counted);
}

} // namespace

int main(int argc, char* argv[]) {
    // The charts window is drawn offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    // Plant sizes are 50 and 300, or only 20 with --small.
    const std::vector<int> plants = arguments.size<std::vector<int>>({50, 300}, {20});
    const int runs = arguments.size(9, 1);
    const auto timed = [runs](const std::function<long()>& run) { return measure(run, runs); };
    bench::Checks check;
    // The temporary folder holds the statements' PDF and is removed when main returns.
    QTemporaryDir folder;
    std::printf("%-8s %-40s %12s %8s\n", "workers", "question", "time", "count");
    for (int workers : plants) {
        // Each plant size gets a fresh database, so the 50-worker and 300-worker plants never
        // share rows.
        testing::TestDb db;
        db.exec(testing::generatedPlant(workers, kMonth));
        data::Connection connection(QStringLiteral("bench"));
        QString error;
        if (!connection.open(db.connectionString(), &error)) {
            std::fprintf(stderr, "cannot connect: %s\n", qPrintable(error));
            return 1;
        }
        // Both kinds of timesheet rows are rebuilt before anything is measured, which is why the
        // first month check below is expected to find nothing.
        domain::rebuildMonth(connection, domain::shiftRows(), kMonth);
        domain::rebuildMonth(connection, domain::extraWorkRows(), kMonth);
        // The count uses the half-open range from the month's first day to the next month's first
        // day, written as ISO dates.
        const long entries =
            db.value(QStringLiteral("select count(*) from accounts_dep.smena where data>='%1' "
                                    "and data<'%2'")
                         .arg(kMonth.first().toString(Qt::ISODate), kMonth.next().toString(Qt::ISODate)))
                .toLong();
        std::printf("%-8d %-40s %12s %8ld entries\n", workers, "the month's journal", "", entries);

        line(workers, "all statements of the month", timed([&] {
                 long lines = 0;
                 for (const domain::PayStatement& s : domain::payStatements(connection, kMonth))
                     lines += long(s.journal.size() + s.extraWork.size());
                 return lines;
             }),
             "lines");
        // The statements are read once, outside any timing, and reused, so the layout-only measure
        // times no reads.
        const std::vector<domain::PayStatement> statements = domain::payStatements(connection, kMonth);
        check(int(statements.size()) == workers,
              QStringLiteral("%1 workers: a statement for each").arg(workers));
        const QString title = reports::statementsTitle(kMonth, statements);
        line(workers, "all statements laid out (no reads)", timed([&] {
                 return long(
                     reports::layOutStatements(statements, reports::statementPage(), title).pages.size());
             }),
             "pages");
        const QString pdf = folder.filePath(QStringLiteral("statements.pdf"));
        // Every run overwrites the same file; the returned size is whole kilobytes, from integer
        // division by 1024.
        line(workers, "all statements read, laid out, PDF", timed([&] {
                 const std::vector<domain::PayStatement> read = domain::payStatements(connection, kMonth);
                 report::savePdf(reports::layOutStatements(read, reports::statementPage(), title), pdf);
                 return long(QFileInfo(pdf).size() / 1024);
             }),
             "kB");
        // A page count of at least one per worker is required, and the PDF checked is the one
        // written by the last timed run.
        const int laidOut =
            int(reports::layOutStatements(statements, reports::statementPage(), title).pages.size());
        check(
            laidOut >= workers && bench::pdfPageCount(pdf) == laidOut,
            QStringLiteral("%1 workers: the statements' PDF holds their %2 pages").arg(workers).arg(laidOut));
        // The window is built inside each run, so the time covers construction, picking the month,
        // showing and grabbing; grab renders the window into a pixmap, which puts painting in the
        // time.
        const Measure charts = timed([&] {
            const domain::MonthStore store(connection);
            reports::MonthChartsWindow window(store);
            window.monthPicker->select(kMonth);
            window.show();
            const QPixmap drawn = window.grab();
            return long(window.figures().earnings.workers.size());
        });
        line(workers, "charts window opened and drawn", charts, "workers");
        check(charts.count == workers, QStringLiteral("%1 workers: each in the earnings chart").arg(workers));
        line(workers, "one worker's statement", timed([&] {
                 // The worker asked about is id workers / 2: 150 on the 300 plant and 10 with
                 // --small.
                 return long(domain::payStatement(connection, kMonth, workers / 2)->journal.size());
             }),
             "lines");
        line(workers, "the month's totals (no lines)",
             timed([&] { return long(domain::monthTotals(connection, kMonth).size()); }), "workers");
        line(workers, "charts: all three together", timed([&] {
                 const domain::MonthCharts charts = domain::monthCharts(connection, kMonth);
                 return long(charts.output.size() + charts.earnings.workers.size() + charts.rejects.size());
             }),
             "points");
        line(workers, "charts: daily output by shift",
             timed([&] { return long(domain::dailyOutput(connection, kMonth).size()); }), "days");
        line(workers, "charts: earnings with the median",
             timed([&] { return long(domain::earningsRanking(connection, kMonth).workers.size()); }),
             "workers");
        line(workers, "charts: rejects by operation kind",
             timed([&] { return long(domain::rejectsByKind(connection, kMonth).size()); }), "kinds");
        const Measure clean =
            timed([&] { return long(domain::checkMonth(connection, kMonth).findings.size()); });
        line(workers, "month check (clean)", clean, "findings");
        check(clean.count == 0, QStringLiteral("%1 workers: the rebuilt month checks clean").arg(workers));
        // Two faults are planted: an extra May row for worker 1 with day 3 filled, and worker 2's
        // day-4 cells raised by one, where coalesce turns an empty cell into 1.
        db.exec(QStringLiteral(
            "insert into accounts_dep.h_tabel (w_id, month, year, smena, d3) values (1, 5, "
            "2021, 1, 8); update accounts_dep.h_tabel set d4=coalesce(d4, 0)+1 where w_id=2 and month=5;"));
        const Measure faulty =
            timed([&] { return long(domain::checkMonth(connection, kMonth).findings.size()); });
        line(workers, "month check (two faults put there)", faulty, "findings");
        // At least two findings are required, since one planted fault may be reported more than
        // once.
        check(faulty.count >= 2, QStringLiteral("%1 workers: both faults found").arg(workers));
        // Only the first run has faults to repair, so with 9 runs the median mostly times the
        // repair of a month that is already correct.
        line(workers, "repair (both kinds rebuilt)", timed([&] {
                 domain::repairMonth(connection, kMonth);
                 return 0L;
             }),
             "");
        // This check is not timed; it confirms that the repair left the month consistent.
        const size_t left = domain::checkMonth(connection, kMonth).findings.size();
        std::printf("%-8d %-40s %12s %8zu findings\n", workers, "month check after the repair", "", left);
        check(left == 0, QStringLiteral("%1 workers: nothing left after the repair").arg(workers));
        // Peak memory covers the whole process up to this point, so the 300-worker line also
        // includes whatever the 50-worker plant used.
        std::printf("%-8d %-40s %9ld kB\n", workers, "peak memory of the process so far", bench::peakKb());
    }
    std::printf("times: medians of %d runs; each question's reads run in one read-only snapshot\n", runs);
    return check.report();
}
