// A read that fails keeps the window's last good figures: the shift timesheet, its three tabs read,
// loses the server; "Обновить" then tells the operator once, and every tab keeps its rows, drawn as not
// current with the time they were read, until a read succeeds. A month that could not be read at all
// shows nothing, and says so.
#include "data/Dataset.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "timesheets/ShiftTimesheetWindow.h"
#include "ui/Clock.h"

#include <QComboBox>
#include <QTest>
#include <memory>

namespace {

// Two workers with hours in each of the three shifts of March 2021.
const char* const kMarch =
    "insert into cmn_contractor.person (id, s_caption, s_code) values (1, 'Иванов И.И.', '1'), "
    "(2, 'Петров П.П.', '2');"
    "insert into accounts_dep.smena (data, smena, w_id, cena, kol_vo, brak, time, ok) values "
    "('2021-03-05', 1, 1, 10, 5, 0, 8, 'no'), ('2021-03-05', 1, 2, 10, 5, 0, 6, 'no'), "
    "('2021-03-06', 2, 1, 10, 5, 0, 4, 'no'), ('2021-03-07', 3, 2, 10, 5, 0, 7, 'no');"
    "insert into accounts_dep.h_tabel (w_id, month, year, smena, d5, d6, d7) values "
    "(1, 3, 2021, 1, 8, null, null), (2, 3, 2021, 1, 6, null, null), (1, 3, 2021, 2, null, 4, null), "
    "(2, 3, 2021, 3, null, null, 7);";

QStringList names(data::Dataset& list) {
    QStringList out;
    for (int r = 0; r < list.recordCount(); ++r)
        out << list.value(r, list.fieldIndex(QStringLiteral("fio"))).toString();
    return out;
}

} // namespace

class StaleFiguresTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLostReadKeepsTheLastFigures() {
        ui::Clock::set(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        testing::TestProgram program;
        program.db.exec(QString::fromUtf8(kMarch));
        testing::MessageRecorder messages;
        timesheets::ShiftTimesheetWindow& form = program.windows->shiftTimesheet;
        const QList<QStringList> read{{"Иванов И.И.", "Петров П.П."}, {"Иванов И.И."}, {"Петров П.П."}};
        testing::ModalScripts modal;
        const auto whileShown = [&] {
            for (int shift = 1; shift <= 3; ++shift)
                QCOMPARE(names(form.shiftList(shift)), read[shift - 1]);
            program.db.allowConnections(false);
            program.db.endSessions();
            QTest::mouseClick(form.refreshButton, Qt::LeftButton);
            QCOMPARE(messages.count(), 1);
            QVERIFY2(messages.last().text.startsWith(QStringLiteral("Нет связи с базой данных")),
                     qPrintable(messages.last().text));
            for (int shift = 1; shift <= 3; ++shift) {
                QCOMPARE(names(form.shiftList(shift)), read[shift - 1]);
                QVERIFY(form.shiftList(shift).stale());
                QVERIFY(!form.shiftGrids[shift - 1]->staleNote()->isHidden());
                QVERIFY2(form.shiftGrids[shift - 1]->staleNote()->text().startsWith(
                             QStringLiteral("Данные не обновлены: показано прочитанное в ")),
                         qPrintable(form.shiftGrids[shift - 1]->staleNote()->text()));
            }
            // Another month, while the server is still away: nothing to show for it, and it says so.
            QTest::keyClick(form.monthBox, Qt::Key_Down); // April
            QCOMPARE(messages.count(), 2);
            QCOMPARE(form.shiftList(1).recordCount(), 0);
            QVERIFY(form.shiftList(1).stale());
            QVERIFY2(
                form.shiftGrids[0]->staleNote()->text().startsWith(QStringLiteral("Данные не прочитаны")),
                qPrintable(form.shiftGrids[0]->staleNote()->text()));
            // The server is back: March is read again, current.
            program.db.allowConnections(true);
            QTest::keyClick(form.monthBox, Qt::Key_Up); // March again
            for (int shift = 1; shift <= 3; ++shift) {
                QCOMPARE(names(form.shiftList(shift)), read[shift - 1]);
                QVERIFY(!form.shiftList(shift).stale());
                QVERIFY(form.shiftGrids[shift - 1]->staleNote()->isHidden());
            }
        };
        modal.push([&](QDialog*) {
            whileShown();
            return int(QDialog::Rejected);
        });
        form.openOn(QDate(2021, 3, 10));
        QCOMPARE(messages.count(), 2);
        ui::Clock::set(QDateTime());
    }
};

PIECEWORK_TEST(StaleFiguresTest)

#include "tst_stale_figures.moc"
