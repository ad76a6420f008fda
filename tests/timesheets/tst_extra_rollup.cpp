// Two workstations rolling extra work of one worker and month into the timesheet at the same moment.
#include "data/Connection.h"
#include "data/DbError.h"
#include "tests/support/TestMain.h"
#include "tests/timesheets/ExtraWorkFixture.h"
#include "timesheets/Rollup.h"
#include "timesheets/Unit24.h"
#include "timesheets/Unit25.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <memory>

using testing::ExtraRecord;
using testing::ExtraWorkProgram;
using testing::kExtraDay;

namespace {

// The other workstation, on its own connection and thread: it saves a record with its roll-up and
// holds its transaction open until it sees another session waiting for a lock of this database (or
// gives up after a while), then commits.
class Rival {
public:
    Rival(const QString& connectionString, const ExtraRecord& record)
        : thread_(QThread::create([this, connectionString, record] { run(connectionString, record); })) {}
    ~Rival() { thread_->wait(); }

    void start() { thread_->start(); }
    bool waitUntilWritten() { return written_.tryAcquire(1, 20000); }
    void finish() { thread_->wait(); }

    bool sawWaiter = false;
    QString error;

private:
    void run(const QString& connectionString, const ExtraRecord& record) {
        struct Release {
            QSemaphore& semaphore;
            bool done = false;
            ~Release() {
                if (!done) semaphore.release();
            }
        } release{written_};
        try {
            data::Connection connection(QStringLiteral("rival"));
            QString message;
            if (!connection.open(connectionString, &message)) throw data::DbError(message);
            data::Transaction transaction(connection);
            data::Command insert(connection);
            insert.setText(testing::insertRecord(record));
            rollup::writeExtraWork(connection, insert,
                                   {{record.worker, record.kind, record.night, record.day}});
            written_.release();
            release.done = true;
            data::Query waiting(connection);
            waiting.setText(
                QStringLiteral("select count(*) as cnt from pg_locks l join pg_database d on d.oid = "
                               "l.database where not l.granted and d.datname = current_database()"));
            QDeadlineTimer deadline(10000);
            while (!sawWaiter && !deadline.hasExpired()) {
                waiting.open();
                sawWaiter = waiting.fieldByName(QStringLiteral("cnt")).asInteger() > 0;
                if (!sawWaiter) QThread::msleep(20);
            }
            transaction.commit();
        } catch (const data::DbError& e) {
            error = e.message();
        }
    }

    std::unique_ptr<QThread> thread_;
    QSemaphore written_;
};

} // namespace

class RollupRaceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lockStatement() {
        QCOMPARE(rollup::workerMonthLockStatement(rollup::workerMonth(7, QDate(2021, 3, 5))),
                 QStringLiteral("select pg_advisory_xact_lock(7, 202103)"));
    }

    void bothSavesReachOneRow_data() {
        QTest::addColumn<QDate>("rivalDay");
        QTest::addColumn<QString>("row");
        QTest::newRow("the same day") << kExtraDay << "7777/0: - 11 -";
        QTest::newRow("another day of the month") << kExtraDay.addDays(-1) << "7777/0: 3 8 -";
    }
    // The rival has written the worker's first record of the month and the new row, not yet committed;
    // the editor's save waits for it and then adds to that row instead of creating a second one.
    void bothSavesReachOneRow() {
        QFETCH(QDate, rivalDay);
        QFETCH(QString, row);
        ExtraWorkProgram p;
        Rival rival(p.program.db.connectionString(), {.hours = 3, .day = rivalDay});
        rival.start();
        QVERIFY(rival.waitUntilWritten());
        p.inRegister(kExtraDay, [&] {
            p.inEditor(&TForm25::Button5Click, [&](TForm24& e) {
                ExtraWorkProgram::fill(e, 1, 5, QStringLiteral("8"));
                e.Button1->click();
            });
        });
        rival.finish();
        QCOMPARE(rival.error, QString());
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.rows(1), QStringList{row});
        QVERIFY(rival.sawWaiter); // the editor's save did wait for the rival's lock
    }
};

PIECEWORK_TEST(RollupRaceTest)

#include "tst_extra_rollup.moc"
