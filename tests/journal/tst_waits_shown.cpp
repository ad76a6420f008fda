// The waits of the journal's windows, driven as the operator works: "Запись" in the entry editor while
// another workstation holds the month's lock, the worker's month lock or the entry's row, or while the
// database takes long; "Обновить" in the journal while a table is locked. Within half a second the
// window shows what it waits for; the window keeps its events going (the keys typed meanwhile arrive
// afterwards); a write gives up after the windows' limit and offers "Повторить" (the default) or
// "Отмена", having written nothing and kept what was typed; a read can be cancelled and keeps its last
// figures. The other workstation commits once it sees the program wait, or when the program has given
// up, never after a fixed time.
#include "data/Connection.h"
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "domain/DataModule.h"
#include "domain/LockOrder.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "ui/DbGrid.h"
#include "ui/StatementWaits.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using testing::JournalProgram;
using testing::kToday;
using testing::ModalScripts;

namespace {

// What another workstation holds while "Запись" is pressed.
enum class Held { MonthLock, WorkerMonthLock, EntryRow, SlowInsert };

// What the operator met: when the wait was shown and with which words, when the program gave up and
// what it asked.
struct Met {
    qint64 shownAt = -1;
    QString shown;
    qint64 gaveUpAt = -1;
    ui::Message asked{};
    QString typedDuringWait; // the quantity box as it stood while the wait was shown
};

const QString kSlowInsert =
    QStringLiteral("create function public.slow_insert() returns trigger language plpgsql as "
                   "$$ begin perform pg_sleep(30); return new; end $$;"
                   "create trigger slow before insert on accounts_dep.smena for each row execute function "
                   "public.slow_insert();");

// Watches the window from inside the wait's own event loop: the first moment the wait is shown.
class WaitWatch : public QObject {
public:
    WaitWatch(QWidget* window, Met& met, std::function<void()> whileShown = {})
        : window_(window)
        , met_(met)
        , whileShown_(std::move(whileShown)) {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }
    qint64 elapsed() const { return clock_.elapsed(); }

private:
    void look() {
        auto* panel = window_->findChild<QWidget*>(QStringLiteral("waitPanel"));
        if (met_.shownAt >= 0 || !panel || !panel->isVisible()) return;
        met_.shownAt = clock_.elapsed();
        met_.shown = panel->findChild<QLabel*>(QStringLiteral("waitText"))->text();
        if (whileShown_) whileShown_();
    }

    QWidget* window_;
    Met& met_;
    std::function<void()> whileShown_;
    QElapsedTimer clock_;
    QTimer timer_;
};

} // namespace

Q_DECLARE_METATYPE(Held)

class WaitsShownTest : public QObject {
    Q_OBJECT

    static std::function<int(QDialog*)> pickWorker(JournalProgram& p) {
        return [&p](QDialog*) {
            directories::WorkerList& workers = p.program.windows->workers;
            workers.list().locate(QStringLiteral("fio"), QStringLiteral("Иванов И.И."));
            workers.changeOrChooseRow();
            return workers.result();
        };
    }
    static std::function<int(QDialog*)> pickPrice(JournalProgram& p) {
        return [&p](QDialog*) {
            directories::PriceList& prices = p.program.windows->prices;
            prices.list().locate(QStringLiteral("id"), 100);
            prices.changeOrChooseRow();
            return prices.result();
        };
    }

    // The statement that takes what the other workstation holds.
    static QString holding(Held held, int entry) {
        switch (held) {
        case Held::MonthLock: // as a rebuild of the month holds it
            return domain::monthLockStatement(domain::TimesheetRows::Shift, domain::Month::of(kToday), true);
        case Held::WorkerMonthLock:
            return domain::workerMonthLockStatement(domain::workerMonth(1, kToday));
        case Held::EntryRow:
            return QStringLiteral("select id from accounts_dep.smena where id = %1 for update").arg(entry);
        case Held::SlowInsert:
            break;
        }
        return QStringLiteral("select 1");
    }

    // Presses "Запись" in the editor, opened for a new entry of Иванов (or for a change of his entry
    // when one is given), while the other workstation holds what the row says; the operator answers the
    // question, if one comes, with `tryAgain`, once the other workstation is done.
    static Met saveWhileHeld(JournalProgram& p, Held held, bool giveUp, bool tryAgain) {
        p.program.db.exec(
            "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10);");
        int entry = 0;
        if (held == Held::EntryRow) {
            p.add({.worker = 1, .hours = 3});
            entry = p.program.db.value("select id from accounts_dep.smena").toInt();
        }
        if (!p.logIn()) qFatal("no login");
        if (held == Held::SlowInsert) {
            p.program.db.exec(kSlowInsert);
            p.module.connection.setWaitLimits({5, 2}); // a slow statement gives up sooner in the test
        }
        std::unique_ptr<testing::HeldLock> other;
        if (held != Held::SlowInsert)
            other =
                std::make_unique<testing::HeldLock>(p.program.db.connectionString(), holding(held, entry));
        if (other && !giveUp) other->releaseOnceWaitedFor();

        journal::EntryEditor& editor = p.journal.entryEditor();
        Met met;
        p.messages.answers = {tryAgain};
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            if (held != Held::EntryRow) {
                editor.pickWorker();
                editor.pickOperation();
            }
            editor.quantityBox->setText(QStringLiteral("3"));
            editor.hoursBox->setText(QStringLiteral("8"));
            editor.quantityBox->setFocus();
            WaitWatch watch(&editor, met, [&] {
                testing::typeText(editor.quantityBox, QStringLiteral("4"));
                met.typedDuringWait = editor.quantityBox->text();
            });
            p.messages.onShow = [&](const ui::Message& m) {
                met.gaveUpAt = watch.elapsed();
                met.asked = m;
                if (other)
                    other->release();
                else
                    p.program.db.exec("drop trigger slow on accounts_dep.smena;");
            };
            QTest::mouseClick(editor.saveButton, Qt::LeftButton);
            p.messages.onShow = {};
            QTest::qWait(20); // the keys held during the wait arrive, if their window is still open
            return int(QDialog::Rejected);
        });
        if (held == Held::EntryRow) {
            p.journal.changeEntry();
        } else {
            scripts.push(pickWorker(p));
            scripts.push(pickPrice(p));
            p.journal.addEntry();
        }
        return met;
    }

private Q_SLOTS:
    void init() { qRegisterMetaType<Held>(); }

    // The table of the waits: what is held, what the window shows, when it shows it and when it gives
    // up, and what it then asks. "Повторить" once the other workstation is done saves the entry.
    void aHeldSaveShowsItsWaitAndGivesUp_data() {
        QTest::addColumn<Held>("held");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("month lock (a rebuild)")
            << Held::MonthLock << "Ждём: месяц перестраивается на другом рабочем месте" << 5000;
        QTest::newRow("worker-month lock")
            << Held::WorkerMonthLock
            << "Ждём: часы этого работника за месяц записывают на другом рабочем месте" << 5000;
        QTest::newRow("the entry's row")
            << Held::EntryRow << "Ждём: эту запись изменяют на другом рабочем месте" << 5000;
        QTest::newRow("slow statement") << Held::SlowInsert << "Ждём: ответ базы данных" << 2000;
    }
    void aHeldSaveShowsItsWaitAndGivesUp() {
        QFETCH(Held, held);
        QFETCH(QString, shown);
        QFETCH(int, limitMs);
        JournalProgram p;
        const Met met = saveWhileHeld(p, held, true, true);
        qInfo("%s: shown after %lld ms, gave up after %lld ms", QTest::currentDataTag(), met.shownAt,
              met.gaveUpAt);
        QVERIFY2(met.shownAt >= 0 && met.shownAt <= 500, qPrintable(QString::number(met.shownAt)));
        QCOMPARE(met.shown, shown);
        QVERIFY2(met.gaveUpAt >= limitMs - 100 && met.gaveUpAt < limitMs + 1500,
                 qPrintable(QString::number(met.gaveUpAt)));
        QCOMPARE(met.asked.kind, ui::MessageKind::Question);
        QCOMPARE(met.asked.yes, QStringLiteral("Повторить"));
        QCOMPARE(met.asked.no, QStringLiteral("Отмена"));
        QVERIFY(met.asked.yesIsDefault);
        QVERIFY2(met.asked.text.contains(shown.mid(QStringLiteral("Ждём: ").size())),
                 qPrintable(met.asked.text));
        QVERIFY2(met.asked.text.contains(QStringLiteral("ничего не записано")), qPrintable(met.asked.text));
        // The key typed during the wait did not reach the box meanwhile. "Повторить": saved as it was
        // when "Запись" was pressed; the editor has closed, and the key typed into it with it.
        QCOMPARE(met.typedDuringWait, QStringLiteral("3"));
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.program.db.values("select kol_vo || ' ' || time from accounts_dep.smena"),
                 QStringList{QStringLiteral("3 8")});
        QVERIFY(!p.journal.entryEditor().isVisible());
    }

    // The other workstation finishes while the save waits: the save goes on by itself, nothing asked.
    void aSaveGoesOnOnceTheLockIsFree_data() {
        QTest::addColumn<Held>("held");
        QTest::newRow("month lock (a rebuild)") << Held::MonthLock;
        QTest::newRow("the entry's row") << Held::EntryRow;
    }
    void aSaveGoesOnOnceTheLockIsFree() {
        QFETCH(Held, held);
        JournalProgram p;
        saveWhileHeld(p, held, false, true);
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));
        QCOMPARE(p.program.db.value("select time from accounts_dep.smena"), QStringLiteral("8"));
    }

    // "Отмена" after the wait gave up: nothing written, the editor open with what was typed, the key
    // typed during the wait in its box, and no further message.
    void cancelledAfterGivingUpKeepsWhatWasTyped() {
        JournalProgram p;
        const Met met = saveWhileHeld(p, Held::MonthLock, true, false);
        QVERIFY(met.gaveUpAt >= 4900);
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("0"));
        journal::EntryEditor& editor = p.journal.entryEditor();
        QCOMPARE(editor.workerBox->text(), QStringLiteral("Иванов И.И."));
        QCOMPARE(editor.quantityBox->text(), QStringLiteral("34"));
        QCOMPARE(editor.hoursBox->text(), QStringLiteral("8"));
    }

    // The version check's timer comes due again and again while a save waits for the month's lock: it
    // does not reach the connection until the wait is over, then runs once, and says nothing.
    void timersWaitForTheStatement() {
        JournalProgram p;
        p.program.db.exec("insert into accounts_dep.ver values (0, 0, '.')");
        QTimer& periodic = p.program.windows->versionCheck.periodic;
        periodic.setInterval(20);
        int ticks = 0;
        QObject::connect(&periodic, &QTimer::timeout, [&] { ++ticks; });
        QStringList stampWhileWaiting;
        bool busyWhileWaiting = false;
        QTimer look;
        look.setInterval(50);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!p.module.connection.busy()) return;
            busyWhileWaiting = true;
            stampWhileWaiting << p.program.db.value("select d from accounts_dep.ver");
        });
        look.start();
        const Met met = saveWhileHeld(p, Held::MonthLock, true, true);
        look.stop();
        QTRY_VERIFY(p.program.db.value("select d from accounts_dep.ver") != QStringLiteral("0"));
        periodic.stop();
        QVERIFY(busyWhileWaiting);
        QVERIFY(ticks > 3);
        QVERIFY(!stampWhileWaiting.isEmpty());
        for (const QString& stamp : stampWhileWaiting)
            QCOMPARE(stamp, QStringLiteral("0"));
        QCOMPARE(p.messages.texts(), QStringList{met.asked.text}); // the wait's question alone
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("1"));
    }

    // "Обновить" while another workstation locks the journal's table: the journal shows the wait, the
    // operator cancels it; no message, the journal keeps its figures marked as not current, and the
    // next refresh, once the table is free, makes them current again.
    void aWaitingReadCanBeCancelled() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 3});
        p.add({.worker = 3, .hours = 5});
        QVERIFY(p.logIn());
        p.journal.show();
        QCOMPARE(p.journal.shiftList(1).recordCount(), 2);
        testing::HeldLock other(p.program.db.connectionString(),
                                QStringLiteral("lock table accounts_dep.smena in access exclusive mode"));
        Met met;
        QElapsedTimer clock;
        {
            WaitWatch watch(&p.journal, met, [&] {
                auto* cancel = p.journal.findChild<QPushButton*>(QStringLiteral("waitCancelButton"));
                QTest::mouseClick(cancel, Qt::LeftButton);
            });
            clock.start();
            QTest::mouseClick(p.journal.refreshButton, Qt::LeftButton);
        }
        QVERIFY2(met.shownAt >= 0 && met.shownAt <= 500, qPrintable(QString::number(met.shownAt)));
        QCOMPARE(met.shown, QStringLiteral("Ждём: ответ базы данных"));
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(p.messages.count(), 0);
        data::Dataset& list = p.journal.shiftList(1);
        QCOMPARE(list.recordCount(), 2);
        QVERIFY(list.stale());
        QVERIFY(p.journal.entryGrid->staleNote()->isVisible());
        QVERIFY(p.journal.findChild<QWidget*>(QStringLiteral("waitPanel")) == nullptr);
        other.release();
        QTest::mouseClick(p.journal.refreshButton, Qt::LeftButton);
        QVERIFY(!list.stale());
        QVERIFY(!p.journal.entryGrid->staleNote()->isVisible());
        p.journal.hide();
    }
};

PIECEWORK_TEST(WaitsShownTest)

#include "tst_waits_shown.moc"
