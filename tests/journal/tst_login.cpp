// The login window: access codes, profiles and what each profile leaves usable in the journal.
#include "journal/JournalWindow.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "startup/LoginWindow.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QTest>

using testing::JournalProgram;

namespace {

// The journal's controls a profile may lose, by name.
QMap<QString, QWidget*> journalControls(JournalWindow& j) {
    return {{"N11", j.N11},
            {"N2", j.N2},
            {"N7", j.N7},
            {"Button1", j.Button1},
            {"Button2", j.Button2},
            {"Button3", j.Button3},
            {"Button8", j.Button8},
            {"Button5", j.Button5},
            {"Button4", j.Button4},
            {"RadioButton1", j.RadioButton1},
            {"RadioButton2", j.RadioButton2},
            {"RadioButton3", j.RadioButton3},
            {"RadioButton4", j.RadioButton4},
            {"CBox1", j.CBox1},
            {"DBGrid2", j.DBGrid2},
            {"DateT", j.DateT}};
}

bool usable(QWidget* w) {
    if (auto* menu = qobject_cast<QMenu*>(w)) return menu->isEnabled() && menu->menuAction()->isEnabled();
    return w->isEnabled();
}

} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void profiles_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("disabled");
        const QStringList readOnly{"N11",     "N2",           "Button1",      "Button2",      "Button3",
                                   "Button8", "RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                   "CBox1",   "DBGrid2",      "DateT"};
        QTest::newRow("full access") << "71536042" << QStringList();
        QTest::newRow("full access, second code") << "7395" << QStringList();
        QTest::newRow("read-only") << "auditr" << readOnly;
        QTest::newRow("foreman") << "foreler" << QStringList({"N11", "N2", "Button2", "Button3"});
        QTest::newRow("finished products")
            << "mebor" << QStringList({"N11", "N2", "Button1", "Button2", "Button3"});
    }
    void profiles() {
        QFETCH(QString, code);
        QFETCH(QStringList, disabled);
        JournalProgram p;
        p.login.show();
        bool journalReadForToday = false;
        testing::ModalScripts scripts;
        scripts.push([&](QDialog*) {
            journalReadForToday = !p.login.isVisible() && p.module.Smena1.active() &&
                                  p.module.Smena1.param("data").toDate() == testing::kToday;
            return int(QDialog::Rejected);
        });
        testing::EndRecorder ends;
        p.login.Edit1->setText(code);
        p.login.Button1Click();
        QCOMPARE(scripts.shown, QList<QDialog*>({&p.journal}));
        QVERIFY(journalReadForToday);
        QCOMPARE(ends.count, 1); // the journal closed: the program ends
        QVERIFY(!p.login.isVisible());
        QCOMPARE(p.journal.currentShift, 1);
        QCOMPARE(p.journal.profile, code);
        for (int shift = 1; shift <= 4; ++shift)
            QCOMPARE(p.journal.shiftList(shift).param("ok").toString(), QStringLiteral("ta"));
        const auto controls = journalControls(p.journal);
        for (auto it = controls.begin(); it != controls.end(); ++it)
            QVERIFY2(usable(it.value()) != disabled.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(p.messages.count(), 0);
    }

    void codes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blanks around") << "  7395 " << true;
        QTest::newRow("tab before") << "\tforeler" << true;
        QTest::newRow("capital letters") << "AUDITR" << false;
        QTest::newRow("one letter capital") << "Mebor" << false;
        QTest::newRow("one digit changed") << "71536043" << false;
        QTest::newRow("blank inside") << "73 95" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("apostrophe") << "7395'" << false;
    }
    void codes() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        JournalProgram p;
        p.login.show();
        testing::ModalScripts scripts;
        testing::EndRecorder ends;
        p.login.Edit1->setText(typed);
        p.login.Button1Click();
        QCOMPARE(scripts.shown.size(), accepted ? 1 : 0);
        QCOMPARE(ends.count, accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(p.journal.profile, typed.trimmed());
            QCOMPARE(p.messages.count(), 0);
            return;
        }
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.messages.last().text, QStringLiteral("Введены неверные данные."));
        QCOMPARE(p.messages.last().caption, QStringLiteral("Ошибка"));
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Error);
        QVERIFY(p.login.isVisible());
        QCOMPARE(p.login.Edit1->text(), typed);
        QVERIFY(!p.journal.N11->menuAction()->isEnabled());
        // A later accepted code is let in.
        p.login.Edit1->setText(QStringLiteral("7395"));
        p.login.Button1Click();
        QCOMPARE(scripts.shown.size(), 1);
        QVERIFY(p.journal.N11->menuAction()->isEnabled());
    }

    void cancelEndsTheProgram_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Отмена") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelEndsTheProgram() {
        QFETCH(bool, escape);
        JournalProgram p;
        p.login.show();
        testing::ModalScripts scripts;
        testing::EndRecorder ends;
        if (escape)
            QTest::keyClick(&p.login, Qt::Key_Escape);
        else
            p.login.Button2->click();
        QCOMPARE(ends.count, 1);
        QVERIFY(!p.login.isVisible());
        QVERIFY(scripts.shown.isEmpty());
    }

    void loginWindow() {
        JournalProgram p;
        QCOMPARE(p.login.Edit1->echoMode(), QLineEdit::Password);
        // The box says what it asks for.
        const QList<QLabel*> labels = p.login.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), QStringLiteral("Код доступа"));
        QCOMPARE(labels.first()->buddy(), p.login.Edit1);
        QVERIFY(labels.first()->isVisibleTo(&p.login));
        QCOMPARE(p.login.Button1->text(), QStringLiteral("Вход"));
        QVERIFY(p.login.Button1->isDefault());
        QCOMPARE(p.login.Button2->text(), QStringLiteral("Отмена"));
    }
};

PIECEWORK_TEST(LoginTest)
#include "tst_login.moc"
