// Data layer: opening a 10,000-row query bound to a grid, and the cost of Command::execute against
// a bare QSqlQuery on the same connection.
#include "bench/PeakMemory.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "tests/support/TestDb.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>

namespace {

double perStatementMs(const std::function<void(int)>& run, int count) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        run(i);
    return double(t.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::TestDb db;
    db.exec("insert into cmn_contractor.person (s_caption) select 'Работник ' || g from generate_series(1, "
            "10000) g;"
            "create table public.b (id integer primary key, n integer);"
            "insert into public.b select g, 0 from generate_series(1, 2000) g;");
    data::Connection connection(QStringLiteral("bench"));
    if (!connection.open(db.connectionString())) return 1;

    std::printf("%-58s %12s\n", "measure", "value");
    // 1. A 10,000-row query opened and bound to a grid.
    for (int round = 0; round < 3; ++round) {
        const long before = bench::peakKb();
        QElapsedTimer t;
        t.start();
        data::Query q(connection);
        q.setText(QStringLiteral("select id, s_caption as fio, s_code, s_staffpos_hl from "
                                 "cmn_contractor.person order by s_caption"));
        q.open();
        const double openMs = t.nsecsElapsed() / 1e6;
        ui::DbGrid grid;
        grid.bind(q, {{QStringLiteral("fio"), QStringLiteral("ФИО"), 300},
                      {QStringLiteral("s_code"), QStringLiteral("Номер"), 80}});
        grid.resize(800, 600);
        grid.show();
        QApplication::processEvents();
        const double boundMs = t.nsecsElapsed() / 1e6;
        std::printf("%-58s %9.1f ms\n",
                    qPrintable(QStringLiteral("open 10,000 rows (run %1)").arg(round + 1)), openMs);
        std::printf("%-58s %9.1f ms\n",
                    qPrintable(QStringLiteral("open + bind + paint grid (run %1)").arg(round + 1)), boundMs);
        std::printf("%-58s %9ld kB\n",
                    qPrintable(QStringLiteral("peak memory growth (run %1)").arg(round + 1)),
                    bench::peakKb() - before);
    }

    // 2. Per-statement cost.
    const int n = 2000;
    const QString text = QStringLiteral("update public.b set n = n + 1 where id = %1");
    auto bare = [&](int i) {
        QSqlQuery q(connection.database());
        q.setForwardOnly(true);
        q.exec(text.arg(1 + i));
    };
    data::Command command(connection);
    auto wrapped = [&](int i) {
        command.setText(text.arg(1 + i));
        command.execute();
    };
    for (int mode = 0; mode < 2; ++mode) {
        const char* name = mode == 0 ? "autocommit" : "one transaction";
        double bareMs = 0, wrappedMs = 0;
        for (int round = 0; round < 3; ++round) { // interleaved so both see the same server state
            if (mode == 1) connection.begin();
            bareMs += perStatementMs(bare, n);
            if (mode == 1) connection.commit();
            if (mode == 1) connection.begin();
            wrappedMs += perStatementMs(wrapped, n);
            if (mode == 1) connection.commit();
        }
        std::printf("%-58s %9.3f ms\n",
                    qPrintable(QStringLiteral("bare QSqlQuery per statement, %1").arg(name)), bareMs / 3);
        std::printf("%-58s %9.3f ms\n",
                    qPrintable(QStringLiteral("Command::execute per statement, %1").arg(name)),
                    wrappedMs / 3);
        std::printf("%-58s %9.3f\n", qPrintable(QStringLiteral("ratio Command / bare, %1").arg(name)),
                    wrappedMs / bareMs);
    }
    return 0;
}
