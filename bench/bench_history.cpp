// Change history window: a 300-worker month of saves recorded as the stores record them (100,000
// records: adds and changes of journal entries with their rows before and after, a rebuild's records
// among them), then the window's first page (the store's read and the grid shown), one worker's first
// page within the month and table, and a page deep in the list, by keyset. The goal: the window's
// first page within the 100 ms an operator does not see as a wait; the same statement read through
// libpq is shown for the record (the driver's share). Every filter the window pages with must use an
// index (checked on the plans).
// --small: 5,000 records, 3 rounds.
#include "bench/Bench.h"
#include "domain/DataModule.h"
#include "reports/HistoryWindow.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <cstdio>
#include <vector>

using bench::median;

namespace {

// 300 workers; the month's records: each save of an entry an add, every third one changed after it
// (the quantity), written from eight workstations, one record in 500 a rebuild's whole month.
const char* const kPlant =
    "insert into cmn_contractor.person (s_caption, s_code) select 'Работник ' || lpad(g::text, 3, '0') || "
    "' А.А.', g::text from generate_series(1, 300) g;"
    "insert into piecework.history(at, workstation, os_user, profile, action, table_name, row_id, "
    "worker_number, worker_name, month, before, after) "
    "select timestamptz '2021-03-01 07:00' + g * interval '20 seconds', 'цех-' || (g % 8), 'operator' || "
    "(g % 8), 'Мастер', case when g % 500 = 0 then 'перестройка' when g % 3 = 0 then 'изменение' else "
    "'добавление' end, case when g % 500 = 0 then 'accounts_dep.h_tabel' else 'accounts_dep.smena' end, "
    "case when g % 500 = 0 then null else 100000 + g / 3 * 3 end, case when g % 500 = 0 then null else "
    "p.s_code end, case when g % 500 = 0 then null else p.s_caption end, date '2021-03-01', "
    "case when g % 3 = 0 and g % 500 <> 0 then e.row end, "
    "case when g % 500 = 0 then (select jsonb_agg(jsonb_build_object('w_id', w, 'smena', 1, 'month', 3, "
    "'year', 2021, 'd5', 8)) from generate_series(1, 300) w) when g % 3 = 0 then e.row || "
    "jsonb_build_object('kol_vo', 20 + g % 40) else e.row end "
    "from generate_series(1, %1) g join cmn_contractor.person p on p.id = 1 + g % 300 "
    "cross join lateral (select jsonb_build_object('id', 100000 + g / 3 * 3, 'data', date '2021-03-01' + "
    "g % 31, 'smena', 1 + g % 3, 'w_id', p.id, 'i_id', 1 + g % 40, 'o_id', 1 + g % 120, 'cena', 12.75, "
    "'kol_vo', 10 + g % 50, 'brak', g % 3, 'color', 0, 'time', 1 + g % 8, 'ok', 'no', 'vvod', date "
    "'2021-03-01' + g % 31) as row) e;"
    "analyze;";

double msSince(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    const int records = arguments.size(100000, 5000);
    const int rounds = arguments.size(15, 3);
    testing::TestProgram program;
    QElapsedTimer fill;
    fill.start();
    program.db.exec(QString::fromUtf8(kPlant).arg(records));
    const double fillSeconds = msSince(fill) / 1000;
    const domain::HistoryStore& store = program.module->history;
    reports::HistoryWindow& window = program.windows->history;
    window.show();
    QApplication::processEvents();

    const QString worker = QStringLiteral("150");
    domain::HistoryFilter oneWorker;
    oneWorker.month = domain::Month{2021, 3};
    oneWorker.workerNumber = worker;
    oneWorker.table = QStringLiteral("accounts_dep.smena");
    const qint64 deepAfter =
        program.db.value(QStringLiteral("select min(id) + 600 from piecework.history")).toLongLong();

    std::vector<double> storeFirst, windowFirst, workerFirst, deepPage, deepWorker, floor;
    int firstRows = 0, workerRows = 0, deepRows = 0;
    bool workerOnly = true;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        firstRows = int(store.page({}, 0, reports::HistoryModel::kPage).size());
        storeFirst.push_back(msSince(t));

        // The window's opening: the filter's first page read and the grid painted.
        window.workerEdit->clear();
        t.start();
        window.showRecords();
        window.recordGrid->viewport()->repaint();
        windowFirst.push_back(msSince(t));

        t.start();
        const QList<domain::HistoryRecord> his = store.page(oneWorker, 0, reports::HistoryModel::kPage);
        workerFirst.push_back(msSince(t));
        workerRows = int(his.size());
        for (const domain::HistoryRecord& r : his)
            workerOnly = workerOnly && r.workerNumber == worker;

        t.start();
        deepRows = int(store.page({}, deepAfter, reports::HistoryModel::kPage).size());
        deepPage.push_back(msSince(t));

        t.start();
        store.page(oneWorker, deepAfter, reports::HistoryModel::kPage);
        deepWorker.push_back(msSince(t));

        t.start();
        program.db.values(domain::historyPageStatement({}, 0, reports::HistoryModel::kPage));
        floor.push_back(msSince(t));
    }

    // The plans of the filters the window pages with.
    const auto filtered = [](auto set) {
        domain::HistoryFilter f;
        set(f);
        return f;
    };
    const struct {
        const char* what;
        domain::HistoryFilter filter;
    } plans[] = {
        {"every record", {}},
        {"one worker", filtered([&](domain::HistoryFilter& f) { f.workerNumber = worker; })},
        {"month, worker and table", oneWorker},
        {"one month", filtered([](domain::HistoryFilter& f) {
             f.month = domain::Month{2021, 3};
         })},
        {"one row", filtered([](domain::HistoryFilter& f) {
             f.table = QStringLiteral("accounts_dep.smena");
             f.rowId = 100300;
         })},
        {"one day", filtered([](domain::HistoryFilter& f) {
             f.since = QDate(2021, 3, 10);
             f.until = QDate(2021, 3, 10);
         })},
    };
    bench::Checks check;
    for (const auto& plan : plans) {
        const QString shown = program.db
                                  .values(QStringLiteral("explain ") +
                                          domain::historyPageStatement(plan.filter, deepAfter, 200))
                                  .join(QLatin1Char(' '));
        check(!shown.contains(QStringLiteral("Seq Scan")),
              QStringLiteral("%1 is paged along an index").arg(QLatin1String(plan.what)));
    }

    std::printf("%-58s %12s\n", qPrintable(QStringLiteral("measure (median of %1 rounds)").arg(rounds)),
                "value");
    std::printf("%-58s %9d\n", "history records", records);
    std::printf("%-58s %9.1f s\n", "records generated in", fillSeconds);
    std::printf("%-58s %9.1f ms\n", "store: first page (200 newest)", median(storeFirst));
    std::printf("%-58s %9.1f ms\n", "window: first page read and grid painted", median(windowFirst));
    std::printf("%-58s %9.1f ms\n", "store: one worker's first page (month, table)", median(workerFirst));
    std::printf("%-58s %9.1f ms\n", "store: a page deep in the list (600 from the oldest)", median(deepPage));
    std::printf("%-58s %9.1f ms\n", "store: one worker's page deep in the list", median(deepWorker));
    std::printf("%-58s %9.1f ms\n", "the first page's statement through libpq (for the record)",
                median(floor));
    check(firstRows == reports::HistoryModel::kPage && window.model().rowCount() == firstRows,
          QStringLiteral("the first page holds %1 records, the grid %2")
              .arg(firstRows)
              .arg(window.model().rowCount()));
    check(workerRows > 0 && workerOnly,
          QStringLiteral("worker %1's page holds %2 of his records").arg(worker).arg(workerRows));
    check(deepRows == reports::HistoryModel::kPage,
          QStringLiteral("the deep page holds %1 records").arg(deepRows));
    window.hide();
    const int status = check.report();
    constexpr double kNoWaitMs = 100;
    bench::goal("history_first_page", median(windowFirst) / kNoWaitMs, 1);
    return status;
}
