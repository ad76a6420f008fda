// What each login profile leaves usable in the summary reports window.
#include "reports/ProductsDetailLayout.h"
#include "reports/SummaryReportsWindow.h"
#include "startup/Forms.h"
#include "startup/LoginWindow.h"
#include "tests/reports/tst_summary_fixture.h"
#include "tests/support/TestMain.h"

#include <QTest>

using testing::SummaryProgram;

class SummaryProfilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void profiles_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<int>("kind"); // the kind of output chosen after the login
        const QStringList onlyDetailedProducts{"Button1", "Button2", "Button4", "Button6"};
        QTest::newRow("full access") << "71536042" << QStringList() << 2;
        QTest::newRow("full access, second code") << "7395" << QStringList() << 2;
        QTest::newRow("read-only") << "auditr" << QStringList() << 2;
        QTest::newRow("foreman") << "foreler" << onlyDetailedProducts << 2;
        QTest::newRow("finished products")
            << "mebor" << (onlyDetailedProducts + QStringList{"RadioGroup1"}) << 1;
    }
    void profiles() {
        QFETCH(QString, code);
        QFETCH(QStringList, disabled);
        QFETCH(int, kind);
        SummaryProgram p;
        SummaryReportsWindow& w = p.reports;
        w.RadioGroup1->setItemIndex(2); // chosen before the login
        {
            testing::ModalScripts scripts;
            scripts.pushClose(); // the journal
            testing::EndRecorder ends;
            LoginWindow& login = *p.program.forms->login;
            login.Edit1->setText(code);
            login.Button1Click();
            QCOMPARE(scripts.shown.size(), 1);
        }
        for (QWidget* control :
             QList<QWidget*>{w.Button1, w.Button2, w.Button3, w.Button4, w.Button5, w.Button6, w.RadioGroup1})
            QVERIFY2(control->isEnabled() != disabled.contains(control->objectName()),
                     qPrintable(control->objectName()));
        QCOMPARE(w.RadioGroup1->itemIndex(), kind);

        // The detailed products report stays for every profile, over the kind of output chosen.
        p.choose(testing::kFrom, testing::kTo, w.RadioGroup1->itemIndex());
        const QStringList lines = p.print(w.Button3, *p.program.forms->productsDetail).lines;
        const int blanks = int(lines.filter(QStringLiteral("Заготовки")).size());
        const int finished = int(lines.filter(QStringLiteral("Готовая продукция")).size());
        QCOMPARE(blanks, kind == 2 ? 2 : 0);
        QCOMPARE(finished, kind == 1 ? 1 : 0);
        QCOMPARE(p.messages.count(), 0);
    }
};

PIECEWORK_TEST(SummaryProfilesTest)
#include "tst_summary_profiles.moc"
