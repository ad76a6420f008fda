// No exception leaves a Qt slot: a handler of each kind (a button, a menu item, a timer, a model's
// signal), connected the program's one guarded way, throws a database error or any other error; the
// operator sees the message, and the program goes on (the same handler runs again at the next signal).
#include "data/DbError.h"
#include "tests/support/Support.h"
#include "tests/support/TestMain.h"
#include "ui/Guarded.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

using testing::MessageRecorder;

namespace {

enum class Kind { Button, Menu, Timer, Model };
enum class Thrown { DatabaseError, OtherError };

// A window with one handler of each kind; `signal` makes the kind's signal come.
class Handlers : public QWidget {
public:
    explicit Handlers(std::function<void()> handler)
        : button(new QPushButton(QStringLiteral("Записать"), this))
        , item(menu.addAction(QStringLiteral("Табель"))) {
        ui::on(button, &QPushButton::clicked, this, handler);
        ui::on(item, &QAction::triggered, this, [handler](bool) { handler(); });
        timer.setSingleShot(true);
        ui::on(&timer, &QTimer::timeout, this, handler);
        model.setRowCount(1);
        model.setColumnCount(1);
        ui::on(&model, &QStandardItemModel::dataChanged, this, [handler](const QModelIndex& changed) {
            if (changed.isValid()) handler();
        });
        show();
    }
    void signal(Kind kind) {
        switch (kind) {
        case Kind::Button:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Kind::Menu:
            item->trigger();
            break;
        case Kind::Timer:
            timer.start(0);
            QTest::qWait(20);
            break;
        case Kind::Model:
            model.setData(model.index(0, 0), model.data(model.index(0, 0)).toInt() + 1);
            break;
        }
    }

    QPushButton* button;
    QMenu menu;
    QAction* item;
    QTimer timer;
    QStandardItemModel model;
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Thrown)

class GuardedHandlersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anErrorStopsTheHandlerNotTheProgram_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Thrown>("thrown");
        const std::pair<Kind, const char*> kinds[] = {
            {Kind::Button, "button"}, {Kind::Menu, "menu"}, {Kind::Timer, "timer"}, {Kind::Model, "model"}};
        for (const auto& [kind, name] : kinds) {
            QTest::newRow(qPrintable(QStringLiteral("%1, database error").arg(QLatin1String(name))))
                << kind << Thrown::DatabaseError;
            QTest::newRow(qPrintable(QStringLiteral("%1, other error").arg(QLatin1String(name))))
                << kind << Thrown::OtherError;
        }
    }
    void anErrorStopsTheHandlerNotTheProgram() {
        QFETCH(Kind, kind);
        QFETCH(Thrown, thrown);
        MessageRecorder messages;
        int runs = 0;
        bool finished = false;
        Handlers handlers([&] {
            if (++runs == 1) {
                if (thrown == Thrown::DatabaseError)
                    throw data::DbError(QStringLiteral("relation \"accounts_dep.nosuch\" does not exist"),
                                        QStringLiteral("select * from accounts_dep.nosuch"),
                                        QStringLiteral("42P01"));
                throw std::runtime_error("vector::at");
            }
            finished = true;
        });
        handlers.signal(kind);
        QCOMPARE(runs, 1);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, ui::MessageKind::Error);
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
        if (thrown == Thrown::DatabaseError) {
            QVERIFY2(messages.last().text.startsWith(
                         QStringLiteral("В базе данных нет таблицы «accounts_dep.nosuch»")),
                     qPrintable(messages.last().text));
        } else {
            QVERIFY2(messages.last().text.startsWith(QStringLiteral("В программе произошла ошибка")),
                     qPrintable(messages.last().text));
            QCOMPARE(messages.last().detail, QStringLiteral("vector::at"));
        }
        // The program goes on: the next signal runs the handler to its end.
        handlers.signal(kind);
        QCOMPARE(runs, 2);
        QVERIFY(finished);
        QCOMPARE(messages.count(), 1);
    }

    // An action the operator cancelled (a wait's "Отмена") is not reported: nothing more needs saying.
    void aCancelledActionSaysNothing() {
        MessageRecorder messages;
        Handlers handlers([] {
            data::DbError cancelled(QStringLiteral("canceling statement due to user request"), QString(),
                                    QStringLiteral("57014"));
            throw cancelled.markCancelled();
        });
        handlers.signal(Kind::Button);
        QCOMPARE(messages.count(), 0);
    }
};

PIECEWORK_TEST(GuardedHandlersTest)

#include "tst_guarded_handlers.moc"
