// The journal when the server drops the program's connection: a refresh connects again without a word,
// a save tells the operator once, in Russian, that nothing was saved, and the next action connects again.
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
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
        QVERIFY(ui::runReported([&] { p.journal.Button8Click(); }));
        QCOMPARE(p.messages.count(), 0);
        QCOMPARE(p.module.Smena1.recordCount(), 2);
        QVERIFY(!p.module.connection.lost());
    }

    // The foreman has picked the worker and the operation and typed the entry; the server drops the
    // connection before "Запись".
    void saveTellsOnceThatNothingWasSaved() {
        JournalProgram p;
        p.program.db.exec(
            "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10);");
        QVERIFY(p.logIn());
        EntryEditor& editor = *p.program.forms->entryEditor;
        bool stayedOpen = false;
        bool reported = true;
        ModalScripts scripts;
        scripts.push([&](QDialog*) {
            editor.Button3Click();
            editor.Button4Click();
            editor.Edit3->setText(QStringLiteral("3"));
            editor.Edit6->setText(QStringLiteral("8"));
            p.program.db.endSessions();
            reported = ui::runReported([&] { editor.Button1Click(); });
            stayedOpen = editor.isVisible() && editor.Edit1->text() == QStringLiteral("Иванов И.И.");
            return int(QDialog::Rejected);
        });
        scripts.push([&](QDialog*) {
            WorkerList& workers = *p.program.forms->workerList;
            workers.dataset().locate(QStringLiteral("fio"), QStringLiteral("Иванов И.И."));
            workers.Button2Click();
            return workers.result();
        });
        scripts.push([&](QDialog*) {
            PriceList& prices = *p.program.forms->priceList;
            prices.dataset().locate(QStringLiteral("id"), 100);
            prices.Button2Click();
            return prices.result();
        });
        p.journal.Button1Click();
        QVERIFY(!reported);
        QVERIFY(stayedOpen);
        QCOMPARE(p.messages.texts(), QStringList{kLost});
        QCOMPARE(p.messages.last().caption, QStringLiteral("Ошибка"));
        QVERIFY(!p.messages.last().detail.isEmpty()); // the driver's own words
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.smena"), QStringLiteral("0"));
        QCOMPARE(p.program.db.value("select count(*) from accounts_dep.h_tabel"), QStringLiteral("0"));
        // The next action connects again.
        p.messages.clear();
        QVERIFY(ui::runReported([&] { p.journal.Button8Click(); }));
        QCOMPARE(p.messages.count(), 0);
    }
};

PIECEWORK_TEST(ConnectionLossTest)

#include "tst_connection_loss.moc"
