// What each login profile leaves usable in the summary reports window.
#include "startup/Startup.h"
#include "tests/reports/tst_summary_fixture.h"
#include "tests/support/TestMain.h"

#include <QTest>

using testing::SummaryProgram;

// Each data row logs in with one access code, then checks which controls of the summary reports
// window end up disabled and which output kind is left selected.
class SummaryProfilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void profiles_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<int>("kind"); // the kind of output chosen after the login
        // These are the controls the foreman and finished-products profiles lose;
        // productsDetailButton and exitButton are never listed, so they stay enabled for every
        // row.
        const QStringList onlyDetailedProducts{"workersDetailButton", "productsReportButton",
                                               "workersReportButton", "exportButton"};
        QTest::newRow("full access") << "71536042" << QStringList() << 2;
        QTest::newRow("full access, second code") << "7395" << QStringList() << 2;
        QTest::newRow("read-only") << "auditr" << QStringList() << 2;
        QTest::newRow("foreman") << "foreler" << onlyDetailedProducts << 2;
        // The finished-products profile also loses the kind selector, and its kind ends at 1 even
        // though 2 was chosen before the login.
        QTest::newRow("finished products")
            << "mebor" << (onlyDetailedProducts + QStringList{"kindGroup"}) << 1;
    }
    void profiles() {
        QFETCH(QString, code);
        QFETCH(QStringList, disabled);
        QFETCH(int, kind);
        SummaryProgram p;
        reports::SummaryReportsWindow& w = p.reports;
        // Index 2 is picked before logging in: a row expecting 1 shows the profile overriding the
        // choice, and rows expecting 2 show it kept.
        w.kindGroup->setItemIndex(2); // chosen before the login
        {
            // The scripts and the end recorder exist only in this block; exactly one modal window
            // must appear after login, and the pushed script closes it.
            testing::ModalScripts scripts;
            scripts.pushClose(); // the journal
            testing::EndRecorder ends;
            startup::LoginWindow& login = p.program.windows->login;
            login.codeBox->setText(code);
            login.logIn();
            QCOMPARE(scripts.shown.size(), 1);
        }
        // A control passes when exactly one of two things holds: it is enabled, or its object name
        // is in the disabled list.
        for (QWidget* control :
             QList<QWidget*>{w.workersDetailButton, w.productsReportButton, w.productsDetailButton,
                             w.workersReportButton, w.exitButton, w.exportButton, w.kindGroup})
            QVERIFY2(control->isEnabled() != disabled.contains(control->objectName()),
                     qPrintable(control->objectName()));
        QCOMPARE(w.kindGroup->itemIndex(), kind);

        // The detailed products report stays for every profile, over the kind of output chosen.
        p.choose(testing::kFrom, testing::kTo, w.kindGroup->itemIndex());
        const QStringList lines =
            p.print(w.productsDetailButton, w.layout(reports::SummaryReportsWindow::Report::ProductsDetail))
                .lines;
        // With kind 2 the detailed report has two lines with the first heading and none with the
        // second; with kind 1 it has one line with the second and none with the first.
        const int blanks = int(lines.filter(QStringLiteral("Заготовки")).size());
        const int finished = int(lines.filter(QStringLiteral("Готовая продукция")).size());
        QCOMPARE(blanks, kind == 2 ? 2 : 0);
        QCOMPARE(finished, kind == 1 ? 1 : 0);
        // No message may appear while choosing and printing.
        QCOMPARE(p.messages.count(), 0);
    }
};

PIECEWORK_TEST(SummaryProfilesTest)
#include "tst_summary_profiles.moc"
