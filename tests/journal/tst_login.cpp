// The login window: access codes, profiles and what each profile leaves usable in the journal.
#include "journal/JournalWindow.h"
#include "startup/LoginWindow.h"
#include "startup/Startup.h"
#include "tests/journal/JournalFixture.h"
#include "tests/support/TestMain.h"

#include <QLabel>
#include <QTest>

using testing::JournalProgram;

// Registers login::Profile with Qt's meta-type system, so it can be a QTest data column read with
// QFETCH.
Q_DECLARE_METATYPE(login::Profile)

namespace {

// The journal's controls a profile may lose, by name.
QMap<QString, QWidget*> journalControls(journal::JournalWindow& j) {
    // The keys are the names that the disabled lists in profiles_data use. The check loops over
    // this map, so a control left out of it is never checked.
    return {{"timesheetMenu", j.timesheetMenu},
            {"directoriesMenu", j.directoriesMenu},
            {"reportsMenu", j.reportsMenu},
            {"addButton", j.addButton},
            {"changeButton", j.changeButton},
            {"deleteButton", j.deleteButton},
            {"refreshButton", j.refreshButton},
            {"extraWorkButton", j.extraWorkButton},
            {"exitButton", j.exitButton},
            {"shift1Button", j.shiftButtons[0]},
            {"shift2Button", j.shiftButtons[1]},
            {"shift3Button", j.shiftButtons[2]},
            {"overtimeButton", j.shiftButtons[3]},
            {"dayOffBox", j.dayOffBox},
            {"entryGrid", j.entryGrid},
            {"dateEdit", j.dateEdit}};
}

bool usable(QWidget* w) {
    // A menu counts as usable only when both the menu and the action that opens it are enabled, so
    // disabling either one is enough to lose it. Any other widget goes by isEnabled().
    if (auto* menu = qobject_cast<QMenu*>(w)) return menu->isEnabled() && menu->menuAction()->isEnabled();
    return w->isEnabled();
}

} // namespace

// Drives the login window with typed codes, and checks which profile the journal gets, what stays
// usable in it, and what happens on refusal or cancel.
class LoginTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a code, the profile it opens and the journal controls that profile must leave
    // unusable; every control not listed must stay usable. Both full-access codes leave everything
    // usable.
    void profiles_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<login::Profile>("profile");
        QTest::addColumn<QStringList>("disabled");
        // The read-only auditor keeps the timesheet menu for the pay timesheet (its items: PayAccessTest).
        const QStringList readOnly{"directoriesMenu", "addButton",    "changeButton", "deleteButton",
                                   "refreshButton",   "shift1Button", "shift2Button", "shift3Button",
                                   "overtimeButton",  "dayOffBox",    "entryGrid",    "dateEdit"};
        QTest::newRow("full access") << "71536042" << login::Profile::Full << QStringList();
        QTest::newRow("full access, second code") << "7395" << login::Profile::Full << QStringList();
        QTest::newRow("read-only") << "auditr" << login::Profile::ReadOnly << readOnly;
        QTest::newRow("foreman") << "foreler" << login::Profile::Foreman
                                 << QStringList(
                                        {"timesheetMenu", "directoriesMenu", "changeButton", "deleteButton"});
        QTest::newRow("finished products")
            << "mebor" << login::Profile::FinishedProducts
            << QStringList({"timesheetMenu", "directoriesMenu", "addButton", "changeButton", "deleteButton"});
    }
    void profiles() {
        QFETCH(QString, code);
        QFETCH(login::Profile, profile);
        QFETCH(QStringList, disabled);
        JournalProgram p;
        p.login.show();
        bool journalReadForToday = false;
        testing::ModalScripts scripts;
        // The script runs for the journal shown modally after login. At that moment the login
        // window must be hidden, and list 1 open and dated today. Returning Rejected closes the
        // journal.
        scripts.push([&](QDialog*) {
            journalReadForToday =
                !p.login.isVisible() && p.journal.shiftList(1).active() &&
                p.journal.shiftList(1).statement().param("data").toDate() == testing::kToday;
            return int(QDialog::Rejected);
        });
        testing::EndRecorder ends;
        p.login.codeBox->setText(code);
        p.login.logIn();
        // The journal is the only modal window shown, and its closing ends the program once.
        QCOMPARE(scripts.shown, QList<QDialog*>({&p.journal}));
        QVERIFY(journalReadForToday);
        QCOMPARE(ends.count, 1); // the journal closed: the program ends
        QVERIFY(!p.login.isVisible());
        // After login, shift 1 is chosen, and every list binds ok to "ta", the mark the lists
        // leave out.
        QCOMPARE(p.journal.shift(), 1);
        QCOMPARE(p.journal.profile(), profile);
        for (int shift = 1; shift <= 4; ++shift)
            QCOMPARE(p.journal.shiftList(shift).statement().param("ok").toString(), QStringLiteral("ta"));
        const auto controls = journalControls(p.journal);
        for (auto it = controls.begin(); it != controls.end(); ++it)
            QVERIFY2(usable(it.value()) != disabled.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(p.messages.count(), 0);
    }

    // Blanks and tabs around a code are ignored. Letters must match in case, inner blanks count,
    // and an extra character such as an apostrophe refuses the code.
    void codes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<login::Profile>("profile"); // None: refused
        QTest::newRow("blanks around") << "  7395 " << login::Profile::Full;
        QTest::newRow("tab before") << "\tforeler" << login::Profile::Foreman;
        QTest::newRow("capital letters") << "AUDITR" << login::Profile::None;
        QTest::newRow("one letter capital") << "Mebor" << login::Profile::None;
        QTest::newRow("one digit changed") << "71536043" << login::Profile::None;
        QTest::newRow("blank inside") << "73 95" << login::Profile::None;
        QTest::newRow("empty") << "" << login::Profile::None;
        QTest::newRow("apostrophe") << "7395'" << login::Profile::None;
    }
    // A refused code shows one error box with this text and caption, and keeps the login window
    // open with the typed text. It neither shows the journal nor ends the program, and a correct
    // code typed next still opens the journal with full access.
    void codes() {
        QFETCH(QString, typed);
        QFETCH(login::Profile, profile);
        const bool accepted = profile != login::Profile::None;
        JournalProgram p;
        p.login.show();
        testing::ModalScripts scripts;
        testing::EndRecorder ends;
        p.login.codeBox->setText(typed);
        p.login.logIn();
        QCOMPARE(scripts.shown.size(), accepted ? 1 : 0);
        QCOMPARE(ends.count, accepted ? 1 : 0);
        if (accepted) {
            QCOMPARE(p.journal.profile(), profile);
            QCOMPARE(p.messages.count(), 0);
            return;
        }
        QCOMPARE(p.messages.count(), 1);
        QCOMPARE(p.messages.last().text, QStringLiteral("Введены неверные данные."));
        QCOMPARE(p.messages.last().caption, QStringLiteral("Ошибка"));
        QCOMPARE(p.messages.last().kind, ui::MessageKind::Error);
        QVERIFY(p.login.isVisible());
        QCOMPARE(p.login.codeBox->text(), typed);
        // A later accepted code is let in.
        p.login.codeBox->setText(QStringLiteral("7395"));
        p.login.logIn();
        QCOMPARE(scripts.shown.size(), 1);
        QVERIFY(p.journal.timesheetMenu->menuAction()->isEnabled());
    }

    // A site's system-wide file may give a profile codes of its own, as salted hashes; a profile it
    // leaves out keeps the program's codes. A hash of the wrong form is named as a problem.
    void siteCodesReplaceAProfilesCodes() {
        // CodeHash::of salts and hashes the code with a 32-character salt, and its text() form
        // parses back to the same hash.
        const login::CodeHash own = login::CodeHash::of(QStringLiteral("5521"));
        QCOMPARE(own.salt.size(), 32);
        QCOMPARE(login::CodeHash::parse(own.text())->hash, own.hash);
        QStringList problems;
        // Settings keyed by profile: full gets the new hash, and foreman gets a value not of the
        // hash form.
        const login::AccessCodes codes =
            login::AccessCodes::fromSettings({{QStringLiteral("full"), {own.text()}},
                                              {QStringLiteral("foreman"), {QStringLiteral("abc$123")}}},
                                             &problems);
        // A profile named in the settings drops the program's codes, so 7395 no longer opens Full.
        // ReadOnly is not named and keeps auditr. Foreman's malformed entry is reported as one
        // problem beginning with the section and profile, and foreler no longer opens it.
        QCOMPARE(codes.profileOf(QStringLiteral("5521")), login::Profile::Full);
        QCOMPARE(codes.profileOf(QStringLiteral("7395")), login::Profile::None);
        QCOMPARE(codes.profileOf(QStringLiteral("auditr")), login::Profile::ReadOnly);
        QCOMPARE(codes.profileOf(QStringLiteral("foreler")), login::Profile::None);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().startsWith(QStringLiteral("[access] foreman")));
        // The window takes the site's codes.
        JournalProgram p;
        testing::ModalScripts scripts;
        testing::EndRecorder ends;
        // setCodes before logIn makes the window check codes against the site's set.
        p.login.setCodes(codes);
        p.login.codeBox->setText(QStringLiteral("5521"));
        p.login.logIn();
        QCOMPARE(scripts.shown.size(), 1);
        QCOMPARE(p.journal.profile(), login::Profile::Full);
    }

    void cancelEndsTheProgram_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Отмена") << false;
        QTest::newRow("Esc") << true;
    }
    // Both the Cancel button and Esc end the program once, hide the login window and show no modal
    // window.
    void cancelEndsTheProgram() {
        QFETCH(bool, escape);
        JournalProgram p;
        p.login.show();
        testing::ModalScripts scripts;
        testing::EndRecorder ends;
        if (escape)
            QTest::keyClick(&p.login, Qt::Key_Escape);
        else
            p.login.cancelButton->click();
        QCOMPARE(ends.count, 1);
        QVERIFY(!p.login.isVisible());
        QVERIFY(scripts.shown.isEmpty());
    }

    // The code box hides what is typed, its single label is tied to it as its buddy, and Вход is
    // the default button of the dialog.
    void loginWindow() {
        JournalProgram p;
        QCOMPARE(p.login.codeBox->echoMode(), QLineEdit::Password);
        // The box says what it asks for.
        const QList<QLabel*> labels = p.login.findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->text(), QStringLiteral("Код доступа"));
        QCOMPARE(labels.first()->buddy(), p.login.codeBox);
        QVERIFY(labels.first()->isVisibleTo(&p.login));
        QCOMPARE(p.login.enterButton->text(), QStringLiteral("Вход"));
        QVERIFY(p.login.enterButton->isDefault());
        QCOMPARE(p.login.cancelButton->text(), QStringLiteral("Отмена"));
    }
};

PIECEWORK_TEST(LoginTest)
#include "tst_login.moc"
