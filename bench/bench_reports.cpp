// The four period reports over a year of a 300-worker plant (the demo plant's products, kinds and
// prices; a year of journal and extra work): time to run each report's query and time to lay its
// pages out. Optional argument: a folder to keep each report's PDF in (workersReport.pdf, ...), to look at.
// --small: the demo plant's own workers, the year's first quarter, one run.
#include "bench/Bench.h"
#include "domain/DataModule.h"
#include "reports/PeriodLayout.h"
#include "reports/ProductsDetailLayout.h"
#include "reports/ProductsReportLayout.h"
#include "reports/SummaryReportsWindow.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <vector>

using bench::median;

namespace {

// Start of the measured period; the end is kFrom plus 12 months, or 3 with --small, so the full
// run reads 01.01.2023 up to 01.01.2024 and the small one up to 01.04.2023, the end day excluded
// each time.
const QDate kFrom(2023, 1, 1);

// 2023 for the demo plant's workers, made up to %1 workers: on each working day (and a few Saturdays) a
// worker records one operation, sometimes two, out of the six price rows of his trade; every fourth
// worker also has housekeeping and average-piecework records.
const char* const kYear = R"(
delete from accounts_dep.smena;
delete from accounts_dep.fatigue;
delete from accounts_dep.h_tabel;
insert into accounts_dep.person (fio, s_staffpos_hl)
select (array['Алексеев','Борисов','Воробьёв','Григорьев','Давыдов','Ершов','Журавлёв','Захаров','Ильин',
              'Комаров','Лукин','Миронов','Назаров','Осипов','Поляков','Родионов','Сорокин','Тихонов',
              'Фомин','Широков'])[1 + g % 20] || ' ' || chr((1040 + g % 28)::int) || '.' || chr((1040 + g / 28 % 28)::int) || '.',
       'Слесарь-сборщик'
  from generate_series(1, %1 - (select count(*) from cmn_contractor.person)) g;
do $$ begin perform setseed(0.2023); end $$;
create temporary table y_days as
select d::date as day from generate_series('2023-01-01'::date, '2023-12-31'::date, interval '1 day') d
 where extract(isodow from d) < 6 or random() < 0.1;
create temporary table y_work as
select d.day, p.id as w_id, 1 + p.id % 3 as shift, 1 as part, floor(random() * 6)::int as pick
  from y_days d cross join cmn_contractor.person p;
delete from y_work where random() > 0.93;
insert into y_work select day, w_id, shift, 2, floor(random() * 6)::int from y_work where random() < 0.4;
create temporary table y_price as
select o.id as o_id, o.i_id, v.vid as kind, (select min(price) from accounts_dep.norm n where n.o_id = o.id) as price,
       row_number() over (order by o.id) as nr
  from accounts_dep.oper o join accounts_dep.vid_oper v on v.id = o.vid where o.vid < 7777;
insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, vvod, prize)
select w.day, w.shift, w.w_id, p.i_id, p.o_id, p.price, 10 + floor(random() * 60)::int,
       case when random() < 0.15 then 1 + floor(random() * 3)::int else 0 end,
       case when upper(p.kind) like '%%КРАСКА%%' or p.kind like 'Грунтовка%%'
            then (array[1, 9016, 3020, 5015, 7035, 1, 9005])[1 + floor(random() * 7)::int] else 0 end,
       case when w.part = 2 then 3 else 5 end, 'ok', w.day + 1, (array[0, 0, 5, 10])[1 + floor(random() * 4)::int]
  from y_work w
  join y_price p on p.nr = 1 + (w.w_id * 7 + w.pick * 11) % (select count(*) from y_price);
insert into accounts_dep.fatigue (id_nom, id_o, id_p, d_date, i_mnth, i_year, i_smena, cnt, price, i_holiday, i_night)
select 11 + floor(random() * 6)::int, k.kind, p.id, d.day, extract(month from d.day), 2023, 1,
       2 + floor(random() * 5)::int, case k.kind when 7777 then 150 else 180 end, 0,
       case when random() < 0.2 then 1 else 0 end
  from y_days d cross join (select id from cmn_contractor.person where id % 4 = 0) p
  cross join (values (7777), (7778)) k(kind)
 where random() < 0.12;
drop table y_days, y_work, y_price;
analyze;
)";

} // namespace

int main(int argc, char* argv[]) {
    // The offscreen platform lets the layouts and the reports window be built with no display, and
    // a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    const QString pdfFolder = arguments.rest.value(0);
    const int workers = arguments.size(300, 0); // none added to the demo's own
    const int runs = arguments.size(3, 1);
    // The end date is passed as the excluded end of the period, both to readPeriod and to the
    // printed header and page titles.
    const QDate to = kFrom.addMonths(arguments.size(12, 3));
    testing::TestProgram program;
    QElapsedTimer setup;
    setup.start();
    // The demo plant goes in first because kYear reads its persons, operations, operation kinds
    // and price norms to make the year's records.
    program.db.exec(bench::demoPlantSql());
    // The %1 in kYear is filled with the worker target, and the script adds only the target minus
    // the persons already there: 300 workers on a demo of 20 adds 280, and a target of 0 adds
    // none.
    program.db.exec(QString::fromUtf8(kYear).arg(workers));
    // The sizes are counted back from the database after generation, because the day selection,
    // the deleted work entries and the extra-work records all depend on the seeded random values.
    std::printf("a year of %s workers: %s journal entries, %s extra-work records (made in %.1f s)\n",
                qPrintable(program.db.value("select count(*) from accounts_dep.person")),
                qPrintable(program.db.value("select count(*) from accounts_dep.smena")),
                qPrintable(program.db.value("select count(*) from accounts_dep.fatigue")),
                setup.elapsed() / 1000.0);
    // Flushing here makes the setup line appear before the long timing loop, even when stdout is
    // piped and buffered.
    std::fflush(stdout);

    using Report = reports::SummaryReportsWindow::Report;
    // The four layouts belong to this window, and the pointers in the table below point into it,
    // so the window has to outlive the loop; it does, as program lives until main returns.
    reports::SummaryReportsWindow& window = program.windows->reports;
    // Each entry pairs a report's display name, the base name of its PDF, its layout and the kind
    // of rows the report store reads for it.
    const struct {
        const char* name;
        const char* file;
        reports::PeriodLayout* layout;
        domain::ReportStore::Rows rows;
    } reports[] = {
        {"workers (WorkersReportLayout)", "workersReport", &window.layout(Report::Workers),
         domain::ReportStore::Rows::WorkersReport},
        {"products (ProductsReportLayout)", "productsReport", &window.layout(Report::Products),
         domain::ReportStore::Rows::ProductsReport},
        {"detailed workers (WorkersDetailLayout)", "workersDetail", &window.layout(Report::WorkersDetail),
         domain::ReportStore::Rows::WorkersDetail},
        {"detailed products (ProductsDetailLayout)", "productsDetail", &window.layout(Report::ProductsDetail),
         domain::ReportStore::Rows::ProductsDetail},
    };
    // The server compiles the large plans of these reports by JIT: the query is timed with the
    // server's setting and again with JIT off in this session.
    const auto runQuery = [&](domain::ReportStore::Rows rows) {
        QElapsedTimer timer;
        timer.start();
        program.module->reports.readPeriod(rows, kFrom, to, QString());
        // nsecsElapsed divided by 1e6 gives milliseconds with a fractional part, which keeps short
        // queries from rounding to zero.
        return timer.nsecsElapsed() / 1e6;
    };
    std::printf("period %s to %s (excluded), median of %d runs, wall time\n",
                qPrintable(kFrom.toString("dd.MM.yyyy")), qPrintable(to.toString("dd.MM.yyyy")), runs);
    // The widths here match the row format below, so the header lines up with the rows as a
    // Markdown table.
    std::printf("| %-40s | %6s | %9s | %16s | %9s | %5s |\n", "report", "rows", "query ms",
                "query ms, no JIT", "layout ms", "pages");
    std::printf("|------------------------------------------|--------|-----------|------------------|--------"
                "---|-------|"
                "\n");
    data::Connection& connection = program.module->connection;
    bench::Checks check;
    for (const auto& [name, fileName, layout, rows] : reports) {
        // This is the layout's own dataset; its record count after the runs is the printed row
        // count, and it is closed once the report is done.
        data::Dataset& query = layout->rows;
        std::vector<double> queryMs, noJitMs, layoutMs;
        size_t pages = 0;
        // The title is the same in every run, so it is set once, before the timed runs.
        layout->setTitle(QStringLiteral("   Отчет за период с %1 по %2")
                             .arg(kFrom.toString(QStringLiteral("dd.MM.yyyy")),
                                  to.toString(QStringLiteral("dd.MM.yyyy"))));
        for (int run = 0; run < runs; ++run) {
            // A session setting stays on the connection, so without this reset every run after the
            // first would measure the "server setting" query with JIT still off.
            connection.execute(QStringLiteral("reset jit"));
            queryMs.push_back(runQuery(rows));
            connection.execute(QStringLiteral("set jit to off"));
            noJitMs.push_back(runQuery(rows));
            QElapsedTimer timer;
            timer.start();
            // Layout is timed after both queries, so it lays out the rows of the JIT-off read,
            // which are the same rows.
            const report::Document document = layout->report.prepare();
            layoutMs.push_back(timer.nsecsElapsed() / 1e6);
            // The page count comes from the last run; every run lays out the same rows.
            pages = document.pages.size();
        }
        // Each time column is the median over the runs; with one run, as with --small, it is that
        // run's value.
        std::printf("| %-40s | %6d | %9.0f | %16.0f | %9.0f | %5zu |\n", name, query.recordCount(),
                    median(queryMs), median(noJitMs), median(layoutMs), pages);
        std::fflush(stdout);
        // A report that reads no rows or lays out no pages fails the check, so an empty query
        // result does not pass unnoticed as a fast one.
        check(query.recordCount() > 0 && pages > 0,
              QStringLiteral("%1: rows read and pages laid out").arg(name));
        if (!pdfFolder.isEmpty()) {
            const QString file =
                QDir(pdfFolder).filePath(QString::fromLatin1(fileName) + QStringLiteral(".pdf"));
            // The check needs both a successful export and a PDF whose page count equals the pages
            // laid out, so a file that is truncated or differently paginated fails.
            check(layout->report.exportPdf(file) && bench::pdfPageCount(file) == int(pages),
                  QStringLiteral("%1 written with its %2 pages").arg(file).arg(pages));
        }
        query.close();
    }
    // The exit status comes from the checks collected above.
    return check.report();
}
