// The statements a database administrator applies (db/dba/closed_month_guards.sql): the database
// itself refuses a write dated in a closed month, by any tool, and any change to the history.
#include "data/DbError.h"
#include "domain/ClosedMonths.h"
#include "tests/domain/StoreFixture.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>
#include <stdexcept>

using testing::march;
using testing::StoreFixture;

// Each data row gets a fresh fixture, so no statement sees what an earlier row's statement wrote
// or was refused.
class DbaGuardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the April insert is expected to pass. An update is refused whether March is the old
    // date or the new one, and every write to the history is refused, truncate included.
    void writesAndHistoryRefused_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");
        QTest::newRow("journal insert in March")
            << "insert into accounts_dep.smena(data, smena, w_id, time) values ('2021-03-09', 1, 1, 2)"
            << true;
        QTest::newRow("journal update moving out of March")
            << "update accounts_dep.smena set data='2021-04-02' where data='2021-03-05'" << true;
        QTest::newRow("journal update moving into March")
            << "update accounts_dep.smena set data='2021-03-02' where data='2021-04-01'" << true;
        QTest::newRow("journal delete in March")
            << "delete from accounts_dep.smena where data='2021-03-05'" << true;
        QTest::newRow("journal insert in April")
            << "insert into accounts_dep.smena(data, smena, w_id, time) values ('2021-04-09', 1, 1, 2)"
            << false;
        QTest::newRow("extra work in March")
            << "insert into accounts_dep.fatigue(id_p, d_date, cnt) values (1, '2021-03-09', 1)" << true;
        QTest::newRow("timesheet row of March")
            << "update accounts_dep.h_tabel set d5=1 where month=3" << true;
        QTest::newRow("history update") << "update piecework.history set reason='x'" << true;
        QTest::newRow("history delete") << "delete from piecework.history" << true;
        QTest::newRow("history truncate") << "truncate piecework.history" << true;
    }
    void writesAndHistoryRefused() {
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        StoreFixture f(testing::journalArea());
        // Seeds an April row before the guards are loaded, so the "moving into March" update has a
        // row to move.
        f.db.exec("insert into accounts_dep.smena(data, smena, w_id, time) values ('2021-04-01', 1, 1, 2)");
        // PIECEWORK_SOURCE_DIR is joined to the path by string-literal concatenation, so the
        // script is read from the source tree.
        QFile guards(QStringLiteral(PIECEWORK_SOURCE_DIR "/db/dba/closed_month_guards.sql"));
        QVERIFY(guards.open(QIODevice::ReadOnly));
        // The whole script runs as one statement text.
        f.db.exec(QString::fromUtf8(guards.readAll()));
        // March is closed after the guards are in place and before the statement under test runs.
        domain::closeMonth(f.connection, testing::kMarch);
        try {
            // A refusal arrives as a std::runtime_error. If a statement expected to be refused
            // goes through, the next check fails; if an allowed one throws, QVERIFY2 fails with
            // the database's message.
            f.db.exec(statement);
            QVERIFY(!refused);
        } catch (const std::runtime_error& e) {
            QVERIFY2(refused, e.what());
            const QString message = QString::fromUtf8(e.what());
            // A refusal must carry one of the two messages, the closed month's or the history's,
            // so a failure for any other reason fails the row.
            QVERIFY2(message.contains(QStringLiteral("Месяц Март 2021 закрыт")) ||
                         message.contains(QStringLiteral("История изменений не изменяется")),
                     e.what());
        }
    }
};

PIECEWORK_TEST(DbaGuardsTest)

#include "tst_dba_guards.moc"
