// The fast entry window as the journal opens it: only for the profiles that may add entries, on the
// journal's day and shift, and the journal showing the rows entered once the window closes.
#include "data/Dataset.h"
#include "domain/Access.h"
#include "journal/FastEntryWindow.h"
#include "journal/JournalWindow.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QTest>

using testing::JournalProgram;
using testing::kToday;

namespace {

const char* kNorms = "insert into accounts_dep.norm (o_id, norma, prize, price) values (100, 10, 0, 10), "
                     "(101, 5, 0, 4), (102, 1, 0, 12.5);";

void typeCell(const QString& text) {
    testing::typeText(QApplication::focusWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class FastEntryJournalTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openToProfilesThatAdd_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("open");
        QTest::newRow("full access") << QStringLiteral("7395") << true;
        QTest::newRow("foreman") << QStringLiteral("foreler") << true;
        QTest::newRow("read only") << QStringLiteral("auditr") << false;
        QTest::newRow("finished products") << QStringLiteral("mebor") << false;
    }
    void openToProfilesThatAdd() {
        QFETCH(QString, code);
        QFETCH(bool, open);
        JournalProgram p;
        QVERIFY(p.logIn(code));
        QCOMPARE(p.journal.fastEntryButton->isEnabled(), open);
        QCOMPARE(p.journal.fastEntryItem->isEnabled(), open);
        QCOMPARE(p.journal.addButton->isEnabled(), open);
    }

    // The foreman looks at shift 2 of the day before, opens the fast entry window, types one entry and
    // saves it; the window opened on that day and shift, and once it is closed the journal shows the
    // entry there instead of going back to today.
    void theJournalShowsTheRowsEntered() {
        JournalProgram p;
        p.program.db.exec(kNorms);
        QVERIFY(p.logIn(QStringLiteral("foreler")));
        const QDate dayBefore = kToday.addDays(-1);
        p.journal.dateEdit->setDate(dayBefore);
        p.journal.showDate();
        p.journal.shiftButtons[1]->setChecked(true);
        domain::ShiftOfDay opened;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog* dialog) {
            auto* window = qobject_cast<journal::FastEntryWindow*>(dialog);
            if (!window || !QTest::qWaitForWindowActive(window)) return int(QDialog::Rejected);
            opened = window->shownShift();
            for (const char* text : {"502", "Б-10", "Св", "5", "0", "8"})
                typeCell(QString::fromUtf8(text));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            return int(QDialog::Accepted);
        });
        p.journal.fastEntryButton->click();
        QCOMPARE(opened.day, dayBefore);
        QCOMPARE(opened.shift, 2);
        QCOMPARE(p.journal.date(), dayBefore);
        QCOMPARE(p.journal.shift(), 2);
        data::Dataset& list = p.journal.shiftList(2);
        QCOMPARE(list.recordCount(), 1);
        QCOMPARE(list.fieldByName("fio").asString().trimmed(), QStringLiteral("Алексеев А.А."));
        QCOMPARE(list.fieldByName("cena").asFloat(), 10.0);
        QCOMPARE(p.journal.entryGrid->model()->rowCount(), 1);
    }
};

PIECEWORK_TEST(FastEntryJournalTest)
#include "tst_fast_entry_journal.moc"
