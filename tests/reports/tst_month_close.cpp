// Closing and reopening a month from the timesheet menu: the month's check shown first and a close
// refused while it finds anything unless confirmed, the reason a reopening asks for, what the history
// records of both, and who sees the two items.
#include "domain/ClosedMonths.h"
#include "domain/MonthStore.h"
#include "engine/Preview.h"
#include "reports/MonthCloseDialog.h"
#include "reports/PayStatementWindow.h"
#include "startup/Startup.h"
#include "tests/support/Plants.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Clock.h"
#include "ui/MonthChoice.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>

using testing::kMarch;

namespace {

// Returns the number of closed_months rows for March 2021 as text, because db.value gives back a
// string; the tests compare it with "1" or "0".
QString closedCount(testing::TestDb& db) {
    return db.value(QStringLiteral("select count(*) from piecework.closed_months where month='2021-03-01'"));
}

} // namespace

class MonthCloseDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The three rows cover every outcome of a close. A clean month closes with no question asked.
    // A month with a finding closes only when the question about its findings is answered yes.
    void closeAfterTheCheck_data() {
        QTest::addColumn<bool>("findings");
        QTest::addColumn<bool>("confirmed"); // the answer to the check's findings
        QTest::addColumn<bool>("closed");
        QTest::newRow("a clean month closes at once") << false << false << true;
        QTest::newRow("findings, the close declined") << true << false << false;
        QTest::newRow("findings, the close confirmed") << true << true << true;
    }
    void closeAfterTheCheck() {
        QFETCH(bool, findings);
        QFETCH(bool, confirmed);
        QFETCH(bool, closed);
        testing::MarchPlant plant;
        const domain::MonthStore store(plant.connection);
        // The plant's March passes the check before anything is inserted, so the one finding in
        // the rows with findings comes only from the insert below.
        QVERIFY(store.check(kMarch).clean());
        // A second h_tabel row for worker 1, shift 1, March 2021 is the single surplus timesheet
        // row that the expected message counts ("расхождений: 1").
        if (findings)
            plant.db.exec(QStringLiteral(
                "insert into accounts_dep.h_tabel (w_id, month, year, smena, d1) values (1, 3, 2021, 1, 8)"));
        testing::MessageRecorder messages;
        // The recorder gives this answer to the confirmation. In the clean row no question is
        // asked, so the answer is never used there.
        messages.answers = {confirmed};
        reports::MonthCloseDialog dialog(store, reports::MonthCloseDialog::Mode::Close);
        dialog.show();
        dialog.monthPicker->select(kMarch);
        // Before acting, the dialog reports the month as open, and in close mode it hides the
        // reason field.
        QCOMPARE(dialog.stateLabel->text(), QStringLiteral("Месяц Март 2021 открыт."));
        QVERIFY(!dialog.reasonEdit->isVisible());
        QTest::mouseClick(dialog.actButton, Qt::LeftButton);

        QCOMPARE(closedCount(plant.db), closed ? QStringLiteral("1") : QStringLiteral("0"));
        const QStringList said = messages.texts();
        // The expected count is one message for the findings question plus one for the closing
        // notice. The clean row gives 0+1=1, the declined row 1+0=1 and the confirmed row 1+1=2.
        QCOMPARE(said.size(), int(findings) + int(closed));
        if (findings)
            QVERIFY2(
                said.first().startsWith(QStringLiteral("Проверка табеля за Март 2021 нашла расхождений: 1.\n"
                                                       "Лишние строки табеля: ")),
                qPrintable(said.first()));
        if (closed)
            QVERIFY2(said.last().startsWith(QStringLiteral("Месяц Март 2021 закрыт ")),
                     qPrintable(said.last()));
        // Exactly one close entry is expected in the history, with a closed_by containing '@', and
        // none when the close is declined.
        QCOMPARE(plant.db.value(
                     QStringLiteral("select count(*) from piecework.history where action='закрытие "
                                    "месяца' and month='2021-03-01' and after->>'closed_by' like '%@%'")),
                 closed ? QStringLiteral("1") : QStringLiteral("0"));
        // The dialog hides after a close and stays open after a decline, so the user can try
        // again.
        QCOMPARE(dialog.isVisible(), !closed);
        if (!closed) return;
        // Opened again, the dialog says the month is closed and offers no second close.
        dialog.show();
        QVERIFY(dialog.stateLabel->text().startsWith(QStringLiteral("Месяц Март 2021 закрыт ")));
        // Once the month is closed, a dialog in close mode disables its button instead of offering
        // a second close.
        QVERIFY(!dialog.actButton->isEnabled());
    }

    void reopenAsksForAReason() {
        testing::MarchPlant plant;
        // The month is closed through the domain directly, so this test exercises only the
        // reopening path of the dialog.
        domain::closeMonth(plant.connection, kMarch);
        const domain::MonthStore store(plant.connection);
        testing::MessageRecorder messages;
        reports::MonthCloseDialog dialog(store, reports::MonthCloseDialog::Mode::Reopen);
        dialog.show();
        dialog.monthPicker->select(kMarch);
        QVERIFY(dialog.stateLabel->text().startsWith(QStringLiteral("Месяц Март 2021 закрыт ")));
        // In reopen mode the button is enabled exactly when the chosen month is closed.
        QVERIFY(dialog.actButton->isEnabled());

        // "ошибка" has 6 characters, which is under the 10-character minimum. The click is refused
        // with a note that gives the current length, March stays closed and no message appears.
        testing::typeText(dialog.reasonEdit, QStringLiteral("ошибка"));
        QTest::mouseClick(dialog.actButton, Qt::LeftButton);
        QCOMPARE(dialog.reasonNote->text(), QStringLiteral("Причина — не короче 10 символов (сейчас 6)."));
        QCOMPARE(closedCount(plant.db), QStringLiteral("1"));
        QCOMPARE(messages.count(), 0);

        // The second typing continues the first text, giving "ошибка в табеле O'Neil" (22
        // characters). The note clears as soon as the text is long enough, before any click. The
        // apostrophe checks that the reason reaches both tables exactly as typed.
        testing::typeText(dialog.reasonEdit, QStringLiteral(" в табеле O'Neil"));
        QVERIFY(dialog.reasonNote->text().isEmpty());
        QTest::mouseClick(dialog.actButton, Qt::LeftButton);
        QCOMPARE(closedCount(plant.db), QStringLiteral("0"));
        QCOMPARE(messages.texts(), QStringList{"Месяц Март 2021 открыт."});
        // The reason is stored in reopenings and also repeated in the history entry for the
        // reopening.
        QCOMPARE(plant.db.value(QStringLiteral("select reason from piecework.reopenings")),
                 QStringLiteral("ошибка в табеле O'Neil"));
        QCOMPARE(plant.db.value(
                     QStringLiteral("select reason from piecework.history where action='открытие месяца'")),
                 QStringLiteral("ошибка в табеле O'Neil"));
        QVERIFY(!dialog.isVisible());
    }

    // A closed month's statements window and its printed statement say since when it stands; an open
    // month's say nothing of it.
    void aClosedMonthSaysSo() {
        testing::MarchPlant plant;
        const domain::MonthStore store(plant.connection);
        const domain::ClosedMonth closed = domain::closeMonth(plant.connection, kMarch);
        // The expected note is built from the closedAt that closeMonth returned, so the test does
        // not depend on when it runs.
        const QString note = QStringLiteral("Месяц закрыт ") + closed.closedAt;
        testing::ModalScripts scripts;
        reports::PayStatementWindow window(store);
        window.show();
        window.monthPicker->select(kMarch);
        QCOMPARE(window.windowTitle(), QStringLiteral("Расчётный листок — ") + note);
        QStringList printed;
        // The script captures the preview's first page only if the document has pages, then
        // rejects the dialog so nothing is printed.
        scripts.push([&printed](QDialog* dialog) {
            if (auto* preview = qobject_cast<report::PreviewDialog*>(dialog))
                if (!preview->document().pages.empty()) printed = preview->document().pages.front().lines();
            return int(QDialog::Rejected);
        });
        // Index 1 picks one worker rather than the entry at index 0, so the preview shows a single
        // statement.
        window.workerBox->setCurrentIndex(1);
        QTest::mouseClick(window.previewButton, Qt::LeftButton);
        QVERIFY2(printed.contains(note), qPrintable(printed.join(u'\n')));

        // April was never closed, so the title goes back to the bare name with no note.
        window.monthPicker->select(domain::Month{2021, 4});
        QCOMPARE(window.windowTitle(), QStringLiteral("Расчётный листок"));
    }

    // The journal on a day of a closed month says so beside the day, and in its title.
    void theJournalSaysSo() {
        testing::TestProgram program;
        // The clock is set to 15 March 2021 so the journal opens on a day of the closed month. The
        // scope guard resets the clock on every exit, including the early return of a failed
        // QCOMPARE.
        ui::Clock::set(QDateTime(QDate(2021, 3, 15), QTime(9, 0)));
        const auto restore = qScopeGuard([] { ui::Clock::set({}); });
        const domain::ClosedMonth closed = domain::closeMonth(program.module->connection, kMarch);
        testing::MessageRecorder messages;
        testing::ModalScripts scripts;
        QString title, note;
        bool noteShown = false;
        // The journal is the first modal dialog after login. The script reads its title and the
        // note label, found by object name, while the dialog is still up, then rejects it.
        scripts.push([&](QDialog* journal) {
            title = journal->windowTitle();
            auto* label = journal->findChild<QLabel*>(QStringLiteral("closedMonthNote"));
            note = label->text();
            noteShown = label->isVisible();
            return int(QDialog::Rejected);
        });
        startup::LoginWindow& login = program.windows->login;
        // Code 7395 is the one the data rows below mark "full".
        testing::typeText(login.codeBox, QStringLiteral("7395"));
        QTest::mouseClick(login.enterButton, Qt::LeftButton);
        // These values were filled in by the script during the click, because the journal runs
        // modally inside it.
        QCOMPARE(note, QStringLiteral("Месяц закрыт ") + closed.closedAt);
        QVERIFY(noteShown);
        QCOMPARE(title, QStringLiteral("Табель — ") + note);
    }

    void itemsForTheFullProfileOnly_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        // Only the "full" code may use the two items. Every other profile must see both of them
        // disabled.
        QTest::newRow("full") << "7395" << true;
        QTest::newRow("read-only") << "auditr" << false;
        QTest::newRow("foreman") << "foreler" << false;
        QTest::newRow("finished products") << "mebor" << false;
    }
    void itemsForTheFullProfileOnly() {
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        testing::TestProgram program;
        testing::MessageRecorder messages;
        testing::ModalScripts scripts;
        QList<bool> seen;
        scripts.push([&](QDialog* journal) {
            // An item counts as available only if its action exists and is enabled and the
            // timesheet menu is enabled too. A missing action gives false rather than a failure.
            for (const char* item : {"closeMonthItem", "reopenMonthItem"}) {
                QAction* action = journal->findChild<QAction*>(QString::fromLatin1(item));
                seen << (action && action->isEnabled() &&
                         journal->findChild<QMenu*>(QStringLiteral("timesheetMenu"))->isEnabled());
            }
            return int(QDialog::Rejected);
        });
        startup::LoginWindow& login = program.windows->login;
        testing::typeText(login.codeBox, code);
        QTest::mouseClick(login.enterButton, Qt::LeftButton);
        // The expected list has two entries, one per item in the order they were checked, and both
        // equal the row's value.
        QCOMPARE(seen, (QList<bool>{enabled, enabled}));
    }
};

PIECEWORK_TEST(MonthCloseDialogTest)
#include "tst_month_close.moc"
