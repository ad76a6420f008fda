// The journal when the server drops the program's connection: a refresh connects again without a word,
// a save tells the operator once, in Russian, that nothing was saved, and the next action connects again.
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "ui/ErrorReport.h"

#include <QTest>

using testing::JournalProgram;
using testing::ModalScripts;

namespace {

const QString kLost = QStringLiteral(
    "Связь с базой данных была потеряна, действие не выполнено: ничего не сохранено. Повторите действие — "
    "программа подключится к базе данных заново.");

} // namespace

class ConnectionLossTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refreshConnectsAgainSilently() {
        JournalProgram p;
        p.add({.worker = 1, .hours = 3});
        p.add({.worker = 3, .hours = 5});
        QVERIFY(p.logIn());
        p.program.db.endSessions();
        QVERIFY(ui::runReported([&] { p.journal.refresh(); }));
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.journal.shiftList(1).recordCount(), 2);
        QVERIFY(!p.module.connection.lost());
    }

    // The foreman has picked the worker and the operation and typed the entry; the server drops the
    // connection before "Запись".
    void saveTellsOnceThatNothingWasSaved() {
        JournalProgram p;
        p.program.db.exec(
            "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10);");
        QVERIFY(p.logIn());
        journal::EntryEditor& editor = p.journal.entryEditor();
        bool stayedOpen = false;
        bool reported = true;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            editor.pickWorker();
            editor.pickOperation();
            editor.quantityBox->setText(QStringLiteral("3"));
            editor.hoursBox->setText(QStringLiteral("8"));
            p.program.db.endSessions();
            reported = ui::runReported([&] { editor.save(); });
            stayedOpen = editor.isVisible() && editor.workerBox->text() == QStringLiteral("Иванов И.И.");
            return int(QDialog::Rejected);
        });
        scripts.push([&](QDialog*) {
            directories::WorkerList& workers = p.program.windows->workers;
            workers.list().locate(QStringLiteral("fio"), QStringLiteral("Иванов И.И."));
            workers.changeOrChooseRow();
            return workers.result();
        });
        scripts.push([&](QDialog*) {
            directories::PriceList& prices = p.program.windows->prices;
            prices.list().locate(QStringLiteral("id"), 100);
            prices.changeOrChooseRow();
            return prices.result();
        });
        p.journal.addEntry();
        QVERIFY(!reported);
        QVERIFY(stayedOpen);
        QCOMPARE(p.messages.texts(), QStringList{kLost});
        QCOMPARE(p.messages.last().caption, QStringLiteral("Ошибка"));
        QVERIFY(!p.messages.last().detail.isEmpty()); // the driver's own words
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("0"));
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.h_tabel"), QStringLiteral("0"));
        // The next action connects again.
        p.messages.clear();
        QVERIFY(ui::runReported([&] { p.journal.refresh(); }));
        QCOMPARE(p.messages.count(), 0);
    }
};

PIECEWORK_TEST(ConnectionLossTest)

#include "tst_connection_loss.moc"
