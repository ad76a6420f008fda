// Data layer: opening a 10,000-row query bound to a grid, and the cost of Command::execute against
// a bare QSqlQuery on the same connection. --small: 1,000 rows and 200 statements, one run of each.
#include "bench/Bench.h"
#include "bench/PeakMemory.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "tests/support/TestDb.h"
#include "ui/DbGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <functional>

namespace {

// Runs run(0) to run(count - 1) back to back on one timer and returns the mean milliseconds per
// call; for example, 200 calls taking 50 ms in all give 0.25.
double perStatementMs(const std::function<void(int)>& run, int count) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        run(i);
    return double(t.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, so that the grid can be shown and painted without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Arguments arguments = bench::Arguments::of(app);
    const int people = arguments.size(10000, 1000);
    // Also the row count of public.b: statement i updates row id 1 + i, so each statement in a
    // batch hits a different existing row.
    const int n = arguments.size(2000, 200); // statements per run
    const int rounds = arguments.size(3, 1);
    bench::Checks check;
    testing::TestDb db;
    // public.b starts with n = 0 in every row, which the final check's expected count depends on.
    db.exec(QStringLiteral("insert into cmn_contractor.person (s_caption) select 'Работник ' || g from "
                           "generate_series(1, %1) g;"
                           "create table public.b (id integer primary key, n integer);"
                           "insert into public.b select g, 0 from generate_series(1, %2) g;")
                .arg(people)
                .arg(n));
    data::Connection connection(QStringLiteral("bench"));
    if (!connection.open(db.connectionString())) return 1;

    std::printf("%-58s %12s\n", "measure", "value");
    // 1. A query of every person opened and bound to a grid.
    for (int round = 0; round < rounds; ++round) {
        // Growth is the difference between two high-water marks, so a round that stays below an
        // earlier round's peak shows 0 kB.
        const long before = bench::peakKb();
        QElapsedTimer t;
        t.start();
        data::Query q(connection);
        q.setText(QStringLiteral("select id, s_caption as fio, s_code, s_staffpos_hl from "
                                 "cmn_contractor.person order by s_caption"));
        q.open();
        // Taken before the grid exists; boundMs below reads the same timer, so it includes this
        // open time.
        const double openMs = t.nsecsElapsed() / 1e6;
        ui::DbGrid grid;
        grid.bind(q, {{QStringLiteral("fio"), QStringLiteral("ФИО"), 300},
                      {QStringLiteral("s_code"), QStringLiteral("Номер"), 80}});
        grid.resize(800, 600);
        grid.show();
        // Lets the grid's show and paint events run before the timer is read, so the painting is
        // part of boundMs.
        QApplication::processEvents();
        const double boundMs = t.nsecsElapsed() / 1e6;
        std::printf("%-58s %9.1f ms\n",
                    qPrintable(QStringLiteral("open %L1 rows (run %2)").arg(people).arg(round + 1)), openMs);
        std::printf("%-58s %9.1f ms\n",
                    qPrintable(QStringLiteral("open + bind + paint grid (run %1)").arg(round + 1)), boundMs);
        std::printf("%-58s %9ld kB\n",
                    qPrintable(QStringLiteral("peak memory growth (run %1)").arg(round + 1)),
                    bench::peakKb() - before);
        check(q.recordCount() == people && grid.model()->rowCount() == people,
              QStringLiteral("every row read and in the grid (run %1)").arg(round + 1));
    }

    // 2. Per-statement cost.
    const QString text = QStringLiteral("update public.b set n = n + 1 where id = %1");
    // Builds a new forward-only QSqlQuery for every statement on the connection's own database, so
    // both kinds share one session.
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
    // In each round of each mode, the bare and the wrapped batch each add one to all n rows. After
    // both modes every row holds 4 × rounds, for example 12 at full size, which is what the final
    // check expects.
    for (int mode = 0; mode < 2; ++mode) {
        const char* name = mode == 0 ? "autocommit" : "one transaction";
        double bareMs = 0, wrappedMs = 0;
        for (int round = 0; round < rounds; ++round) { // interleaved so both see the same server state
            // In mode 1 each batch gets its own begin and commit, so the commit time is counted in
            // that batch's per-statement figure.
            if (mode == 1) connection.begin();
            bareMs += perStatementMs(bare, n);
            if (mode == 1) connection.commit();
            if (mode == 1) connection.begin();
            wrappedMs += perStatementMs(wrapped, n);
            if (mode == 1) connection.commit();
        }
        std::printf("%-58s %9.3f ms\n",
                    qPrintable(QStringLiteral("bare QSqlQuery per statement, %1").arg(name)),
                    bareMs / rounds);
        std::printf("%-58s %9.3f ms\n",
                    qPrintable(QStringLiteral("Command::execute per statement, %1").arg(name)),
                    wrappedMs / rounds);
        // Both totals cover the same rounds, so this ratio of sums equals the ratio of the
        // per-round means printed above.
        std::printf("%-58s %9.3f\n", qPrintable(QStringLiteral("ratio Command / bare, %1").arg(name)),
                    wrappedMs / bareMs);
    }
    // Each run of either kind added one to every row.
    check(db.value(QStringLiteral("select count(*) from public.b where n <> %1").arg(rounds * 4)) ==
              QLatin1String("0"),
          QStringLiteral("every update reached the database"));
    // Prints every check after the tables and returns 1 if any failed, 0 otherwise.
    return check.report();
}
