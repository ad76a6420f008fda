// Journal window: one activation over a busy day (2,000 entries in each of the four shifts): the
// four lists read again and the grid painted. --small: 200 entries a shift, 3 activations.
#include "bench/Bench.h"
#include "domain/DataModule.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "ui/Clock.h"
#include "ui/ErrorReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::median;

namespace {

const QDate kDay(2021, 3, 5);

// 300 workers, 40 products, 6 kinds, 120 price rows, and the entries of each shift on the day (plus the
// day before, so the day's condition has something to leave out).
const char* const kPlant =
    "insert into cmn_contractor.person (s_caption) select 'Работник ' || lpad(g::text, 3, '0') || ' А.А.' "
    "from generate_series(1, 300) g;"
    "insert into cmn_gds_and_srv.gds_and_srv (s_caption) select 'Изделие М-' || g from generate_series(1, "
    "40) g;"
    "insert into accounts_dep.vid_oper (vid) select 'Операция ' || g from generate_series(1, 6) g;"
    "insert into accounts_dep.oper (vid, naimen, i_id) select 1 + g % 6, g % 2, 1 + g % 40 "
    "from generate_series(1, 120) g;"
    "insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, brak, color, time, ok, "
    "vvod, "
    "prize, id_doc, id_doc_item, f_gds_qty_use, id_gds_use, id_cons_use) "
    "select d, s, 1 + (g * 7) % 300, o.i_id, o.id, 12.75, 10 + g % 50, g % 3, case when g % 5 = 0 then 9016 "
    "else 0 "
    "end, 1 + g % 8, case when g % 4 = 0 then 'no' else 'ok' end, d, 0, 0, 0, 0, 0, 0 "
    "from generate_series(1, %1) g cross join generate_series(1, 4) s "
    "cross join (values (date '2021-03-05'), (date '2021-03-04')) as days(d) "
    "join accounts_dep.oper o on o.id = 1 + g % 120;"
    "analyze;";

// CPU seconds a process has used (user + system), from /proc.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / 100.0; // utime, stime in ticks
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv); // the program's own application object
    const bench::Arguments arguments = bench::Arguments::of(app);
    const int perShift = arguments.size(2000, 200);
    const int rounds = arguments.size(15, 3);
    testing::TestProgram program;
    program.db.exec(QString::fromUtf8(kPlant).arg(perShift));
    ui::Clock::set(QDateTime(kDay, QTime(10, 0)));
    journal::JournalWindow& journal = program.windows->journal;
    // As the login leaves it.
    journal.showShift(1);
    for (int shift = 1; shift <= 4; ++shift)
        journal.shiftList(shift).setParam(QStringLiteral("ok"), QStringLiteral("ta"));
    journal.show();
    QApplication::processEvents();

    // The server process serving the program's connection.
    QSqlQuery backend(program.module->connection.database());
    backend.exec(QStringLiteral("select pg_backend_pid()"));
    backend.next();
    const qint64 serverPid = backend.value(0).toLongLong();
    const qint64 ownPid = QCoreApplication::applicationPid();

    std::vector<double> total, lists, paint;
    const double ownBefore = cpuSeconds(ownPid);
    const double serverBefore = cpuSeconds(serverPid);
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        journal.activate();
        const double read = t.nsecsElapsed() / 1e6;
        journal.entryGrid->viewport()->repaint();
        const double all = t.nsecsElapsed() / 1e6;
        lists.push_back(read);
        paint.push_back(all - read);
        total.push_back(all);
    }
    const double ownMs = (cpuSeconds(ownPid) - ownBefore) * 1000 / rounds;
    const double serverMs = (cpuSeconds(serverPid) - serverBefore) * 1000 / rounds;
    int rows = 0;
    for (int shift = 1; shift <= 4; ++shift)
        rows += journal.shiftList(shift).recordCount();

    std::printf("%-58s %12s\n", qPrintable(QStringLiteral("measure (median of %1 activations)").arg(rounds)),
                "value");
    std::printf("%-58s %9d\n", "rows in the four lists", rows);
    std::printf("%-58s %9.1f ms\n", "four lists closed and read again", median(lists));
    std::printf("%-58s %9.1f ms\n", "grid painted", median(paint));
    std::printf("%-58s %9.1f ms\n", "activation in all (target under 150 ms)", median(total));
    std::printf("%-58s %9.1f ms\n", "slowest activation", *std::max_element(total.begin(), total.end()));
    // Wall time depends on what else the machine runs; CPU time does not.
    std::printf("%-58s %9.1f ms\n", "CPU per activation: the program", ownMs);
    std::printf("%-58s %9.1f ms\n", "CPU per activation: its server process", serverMs);
    bench::Checks check;
    check(rows == 4 * perShift, QStringLiteral("%1 entries in the four lists").arg(rows));
    check(journal.entryGrid->model()->rowCount() == perShift,
          QStringLiteral("the shown shift's %1 entries in the grid")
              .arg(journal.entryGrid->model()->rowCount()));
    journal.hide();
    ui::Clock::set(QDateTime());
    return check.report();
}
