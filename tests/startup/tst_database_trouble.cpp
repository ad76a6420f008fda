// What the operator meets when the database is in trouble: a relation missing at start is named once
// and the program ends; an error at any action is worded in Russian by its kind with the server's text
// below; while the server is down, the version gate's timer keeps one message open at a time (never one
// on top of another box), from which the operator tries again (the default) or leaves, asked first
// about the editors still open.
#include "data/Connection.h"
#include "startup/Startup.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Guarded.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "journal/JournalWindow.h"

using testing::EndRecorder;
using testing::MessageRecorder;
using testing::TestProgram;

class DatabaseTroubleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void missingRelationsAreNamedOnceAtStart_data() {
        QTest::addColumn<QStringList>("renamed");
        QTest::addColumn<QString>("message");
        QTest::newRow("the version record")
            << QStringList{"accounts_dep.ver"}
            << "В базе данных нет таблицы accounts_dep.ver, с которой работает программа.";
        QTest::newRow("two relations")
            << QStringList{"cmn_contractor.person", "accounts_dep.smena"}
            << "В базе данных нет таблиц accounts_dep.smena, cmn_contractor.person, с которыми работает "
               "программа.";
    }
    void missingRelationsAreNamedOnceAtStart() {
        QFETCH(QStringList, renamed);
        QFETCH(QString, message);
        testing::TestDb db;
        for (const QString& relation : renamed)
            db.exec(QStringLiteral("alter table %1 rename to gone;").arg(relation));
        MessageRecorder messages;
        EndRecorder ends;
        startup::Program program = startup::start(db.settings());
        QVERIFY(!program.windows);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 message + QStringLiteral("\nПрограмма не может работать с этой базой данных. Обратитесь к "
                                          "администратору базы данных."));
        QCOMPARE(messages.last().kind, ui::MessageKind::Error);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // A failing statement of a handler, as the event loop reports it.
    void errorsAreWordedByTheirKind_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail"); // a part of the server's text
        QTest::newRow("missing relation")
            << "insert into accounts_dep.nosuch values (1)"
            << "В базе данных нет таблицы «accounts_dep.nosuch», с которой работает программа. Обратитесь к "
               "администратору базы данных."
            << "accounts_dep.nosuch";
        QTest::newRow("missing column")
            << "update accounts_dep.ver set nosuch = 1"
            << "В таблице базы данных нет поля «nosuch», с которым работает программа. Обратитесь к "
               "администратору базы данных."
            << "nosuch";
        QTest::newRow("value refused")
            << "insert into accounts_dep.h_tabel (w_id) values (2147483648)"
            << "База данных не приняла значение: оно не того вида или слишком велико "
               "для своего поля. Действие не выполнено; проверьте данные."
            << "out of range";
        QTest::newRow("constraint") << "insert into accounts_dep.vid_oper (id, vid) values (7777, 'x')"
                                    << "База данных отказала в записи: она нарушила бы правила целостности "
                                       "данных (например, запись связана с другими данными). Действие не "
                                       "выполнено."
                                    << "vid_oper_pkey";
    }
    void errorsAreWordedByTheirKind() {
        QFETCH(QString, statement);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        TestProgram program(false);
        MessageRecorder messages;
        QPushButton button(QStringLiteral("x"));
        ui::on(&button, &QPushButton::clicked, &button,
               [&] { program.module->connection.execute(statement); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, text);
        QVERIFY2(messages.last().detail.contains(detail), qPrintable(messages.last().detail));
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    }

    // The server accepts no connection while the gate's timer comes due again and again: one message
    // is open the whole time. The operator tries again once the server is back, or leaves.
    void oneGateMessageWhileTheServerIsDown_data() {
        QTest::addColumn<bool>("tryAgain");
        QTest::newRow("try again") << true;
        QTest::newRow("leave") << false;
    }
    void oneGateMessageWhileTheServerIsDown() {
        QFETCH(bool, tryAgain);
        TestProgram program;
        program.db.exec("insert into accounts_dep.ver values (0, 0, '.')");
        QTimer& periodic = program.windows->versionCheck.periodic;
        periodic.setInterval(20);
        MessageRecorder messages;
        EndRecorder ends;
        int openWhileWaiting = 0;
        messages.answers = {tryAgain};
        messages.onShow = [&](const ui::Message&) {
            QTest::qWait(300); // the box's own event loop: the timer comes due several times
            openWhileWaiting = messages.count();
            if (tryAgain) program.db.allowConnections(true);
        };
        program.db.allowConnections(false);
        program.db.endSessions();
        QTest::qWait(100); // the timer's first runs
        periodic.stop();
        QCOMPARE(openWhileWaiting, 1);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, ui::MessageKind::Question);
        QCOMPARE(messages.last().caption, QStringLiteral("Нет связи с базой данных"));
        QCOMPARE(ends.count, tryAgain ? 0 : 1);
        QCOMPARE(program.module->connection.lost(), !tryAgain);
        program.db.allowConnections(true);
    }

    // An outage while an action's error box is open: the version check's runs that come due pass by,
    // so one box stays open. Once Enter has closed it, the next run asks whether to connect again,
    // "Повторить" the default: Enter on it connects again, and the program goes on. Real boxes,
    // answered with the keyboard.
    void anOutageWithAnErrorBoxOpenLeavesOneBox() {
        TestProgram program;
        program.db.exec("insert into accounts_dep.ver values (0, 0, '.')");
        QTimer& periodic = program.windows->versionCheck.periodic;
        periodic.setInterval(20);
        EndRecorder ends;
        int ticks = 0;
        QObject::connect(&periodic, &QTimer::timeout, [&] { ++ticks; });
        const auto openBoxes = [] {
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                open += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
            return open;
        };
        int most = 0;
        int step = 0;
        QString question, enterPresses;
        QTimer steps;
        steps.setInterval(10);
        QObject::connect(&steps, &QTimer::timeout, [&] {
            most = std::max(most, openBoxes());
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            switch (step) {
            case 0: // the action's error box is open: the server goes away
                if (!box) return;
                program.db.allowConnections(false);
                program.db.endSessions();
                ticks = 0;
                step = 1;
                return;
            case 1: // the check came due many times meanwhile
                if (ticks < 10) return;
                QTest::keyClick(box, Qt::Key_Return);
                step = 2;
                return;
            case 2: // the check's question; the server is back before Enter
                if (!box) return;
                question = box->text();
                enterPresses = box->defaultButton() ? box->defaultButton()->text() : QString();
                program.db.allowConnections(true);
                QTest::keyClick(box, Qt::Key_Return);
                step = 3;
                return;
            case 3:
                if (!box) step = 4;
                return;
            }
        });
        steps.start();
        QTimer::singleShot(0, [] { ui::error(QStringLiteral("Действие не выполнено.")); });
        QTRY_COMPARE_WITH_TIMEOUT(step, 4, 30000);
        steps.stop();
        periodic.stop();
        QCOMPARE(most, 1);
        QVERIFY2(question.startsWith(QStringLiteral("Нет связи с базой данных")), qPrintable(question));
        QCOMPARE(enterPresses, QStringLiteral("Повторить"));
        QCOMPARE(ends.count, 0);
        QVERIFY(!program.module->connection.lost());
    }

    // "Выйти из программы" from the reconnect question while an editor is open: the operator is asked
    // first, with the editor named; "Остаться" (the default) keeps the program running.
    void leavingAsksAboutUnsavedEditors_data() {
        QTest::addColumn<bool>("leave");
        QTest::newRow("stays") << false;
        QTest::newRow("leaves") << true;
    }
    void leavingAsksAboutUnsavedEditors() {
        QFETCH(bool, leave);
        TestProgram program;
        program.db.exec("insert into accounts_dep.ver values (0, 0, '.')");
        program.windows->versionCheck.periodic.stop();
        journal::EntryEditor& editor = program.windows->journal.entryEditor();
        editor.setWindowTitle(QStringLiteral("Заведение новой позиции (11)"));
        editor.show();
        MessageRecorder messages;
        EndRecorder ends;
        messages.answers = {false, leave}; // "Выйти из программы", then the answer about the editor
        program.db.allowConnections(false);
        program.db.endSessions();
        program.windows->versionCheck.runReported();
        program.db.allowConnections(true);
        QCOMPARE(messages.count(), 2);
        const ui::Message reconnect = messages.shown.at(0);
        QCOMPARE(reconnect.yes, QStringLiteral("Повторить"));
        QCOMPARE(reconnect.no, QStringLiteral("Выйти из программы"));
        QVERIFY(reconnect.yesIsDefault);
        const ui::Message unsaved = messages.shown.at(1);
        QCOMPARE(unsaved.kind, ui::MessageKind::Question);
        QVERIFY2(unsaved.text.contains(QStringLiteral("«Заведение новой позиции (11)»")),
                 qPrintable(unsaved.text));
        QCOMPARE(unsaved.yes, QStringLiteral("Выйти"));
        QCOMPARE(unsaved.no, QStringLiteral("Остаться"));
        QVERIFY(!unsaved.yesIsDefault);
        QCOMPARE(ends.count, leave ? 1 : 0);
        editor.hide();
    }
};

PIECEWORK_TEST(DatabaseTroubleTest)
#include "tst_database_trouble.moc"
