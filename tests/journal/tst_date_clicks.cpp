// Date boxes typed into after a mouse click, as after Tab: a click selects the day, month or year it
// lands in, typing replaces that part and moves on to the next, so "12112026" typed after a click into
// the day gives 12.11.2026 and "12" typed after a click into the month of 13.05 gives 13.12. The
// journal's date applied with Enter reads its lists for the day typed.
#include "journal/EntryEditor.h"
#include "journal/JournalWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"
#include "timesheets/ExtraWorkRegister.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <optional>

using testing::JournalProgram;
using testing::ModalScripts;

namespace {

// A click into the date box on the character at the position (0: the day's first digit, 3: the
// month's, 6: the year's of "dd.MM.yyyy").
void clickAt(QDateEdit* edit, int character) {
    auto* line = edit->findChild<QLineEdit*>();
    for (int x = 0; x < line->width(); ++x)
        if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == character + 1) {
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x - 2, line->height() / 2));
            return;
        }
    qWarning("no place for character %d", character);
}

void typeKeys(const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

class DateClicksTest : public QObject {
    Q_OBJECT
    std::optional<JournalProgram> p;

private Q_SLOTS:
    void init() {
        p.emplace();
        QVERIFY(p->logIn());
    }
    void cleanup() { p.reset(); }

    void clickThenType_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("character");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("shown");
        for (const char* window : {"journal", "entry editor", "extra-work register"}) {
            QTest::addRow("%s: the whole date after a click into the day", window)
                << window << 0 << "12112026" << QDate(2026, 11, 12);
            QTest::addRow("%s: the month", window) << window << 3 << "12" << QDate(2021, 12, 13);
            QTest::addRow("%s: a click into the month's second digit", window)
                << window << 4 << "02" << QDate(2021, 2, 13);
            QTest::addRow("%s: the year", window) << window << 6 << "2020" << QDate(2020, 5, 13);
        }
    }
    void clickThenType() {
        QFETCH(QString, window);
        QFETCH(int, character);
        QFETCH(QString, typed);
        QFETCH(QDate, shown);
        QDate got;
        ModalScripts scripts;
        const auto type = [&](QDialog* shown, QDateEdit* edit) {
            if (!QTest::qWaitForWindowActive(shown)) qWarning("not active");
            edit->setDate(QDate(2021, 5, 13));
            clickAt(edit, character);
            typeKeys(typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            got = edit->date();
        };
        if (window == QLatin1String("journal")) {
            scripts.push([&](QDialog* shown) {
                type(shown, p->journal.dateEdit);
                return int(QDialog::Rejected);
            });
            p->journal.open(login::Profile::Full);
            // Enter applied the date: the lists were read for it.
            QCOMPARE(p->journal.shiftList(1).statement().param(QStringLiteral("data")).toDate(), shown);
        } else if (window == QLatin1String("entry editor")) {
            journal::EntryEditor& editor = p->journal.entryEditor();
            scripts.push([&](QDialog* shown) {
                type(shown, editor.dateEdit);
                return int(QDialog::Rejected);
            });
            p->journal.addEntry();
        } else {
            timesheets::ExtraWorkRegister& extraWork = p->program.windows->extraWork;
            scripts.push([&](QDialog* shown) {
                type(shown, extraWork.dateEdit);
                return int(QDialog::Rejected);
            });
            extraWork.openOn(testing::kToday);
        }
        QCOMPARE(got, shown);
    }
};

PIECEWORK_TEST(DateClicksTest)
#include "tst_date_clicks.moc"
