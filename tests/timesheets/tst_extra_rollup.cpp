// Two workstations rolling extra work of one worker and month into the timesheet at the same moment.
#include "domain/TimesheetStore.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "tests/timesheets/ExtraWorkFixture.h"
#include "timesheets/ExtraWorkRegister.h"

#include <QSemaphore>
#include <QTest>

using testing::ExtraRecord;
using testing::ExtraWorkProgram;
using testing::kExtraDay;

class RollupRaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothSavesReachOneRow_data() {
        QTest::addColumn<QDate>("rivalDay");
        QTest::addColumn<QString>("row");
        QTest::newRow("the same day") << kExtraDay << "7777/0: - 11 -";
        QTest::newRow("another day of the month") << kExtraDay.addDays(-1) << "7777/0: 3 8 -";
    }
    // The other workstation has written the worker's first record of the month and the new row, not
    // yet committed; the editor's save waits for it and then adds to that row instead of creating a
    // second one.
    void bothSavesReachOneRow() {
        QFETCH(QDate, rivalDay);
        QFETCH(QString, row);
        ExtraWorkProgram p;
        testing::Workstation rival(p.program.db.connectionString());
        QSemaphore written;
        bool sawWaiter = false;
        rival.start([&](data::Connection& connection) {
            const domain::ExtraWorkRecord record{5, 7777, 1, rivalDay, 1, 3, 150, 0, 0};
            domain::ExtraWorkStore(connection).save(record, 0, {.seam = [&](domain::WriteStep step) {
                                                        if (step != domain::WriteStep::Written) return;
                                                        written.release();
                                                        sawWaiter =
                                                            testing::waitForLockWaiter(connection, 10000);
                                                    }});
        });
        QVERIFY(written.tryAcquire(1, 20000));
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&timesheets::ExtraWorkRegister::addRecord, [&](timesheets::ExtraWorkEditor& e) {
                p.fill(e, 1, 5, QStringLiteral("8"));
                e.saveButton->click();
            });
        });
        QVERIFY(rival.finish());
        QCOMPARE(rival.error, QString());
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.rows(1), QStringList{row});
        QVERIFY(sawWaiter); // the editor's save did wait for the other workstation's lock
    }
};

PIECEWORK_TEST(RollupRaceTest)

#include "tst_extra_rollup.moc"
