// The rules an entry is checked and priced by, and the keys of the write locks: plain arithmetic and
// statement texts, tested without a server.
#include "data/Connection.h"
#include "domain/EntryRules.h"
#include "domain/LockOrder.h"
#include "tests/support/TestMain.h"

#include <QTest>
#include <stdexcept>

using domain::EntryCells;
using domain::EntryField;

class EntryRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unitPrice_data() {
        QTest::addColumn<bool>("dayOff");
        QTest::addColumn<int>("shift");
        QTest::addColumn<double>("price");
        QTest::newRow("a working day, shift 1") << false << 1 << 10.0;
        QTest::newRow("shift 2 pays as shift 1") << false << 2 << 10.0;
        QTest::newRow("shift 3: 1.2") << false << 3 << 12.0;
        QTest::newRow("shift 4: 1.5") << false << 4 << 15.0;
        QTest::newRow("a day off doubles") << true << 1 << 20.0;
        QTest::newRow("a day off in shift 4") << true << 4 << 30.0;
    }
    void unitPrice() {
        QFETCH(bool, dayOff);
        QFETCH(int, shift);
        QFETCH(double, price);
        QCOMPARE(domain::unitPrice(10.0, dayOff, shift), price);
    }

    void paintingIsFoundInAnyLetterCase() {
        QVERIFY(domain::isPaintingOperation(QStringLiteral("А-11; Покраска; Заготовки")));
        QVERIFY(domain::isPaintingOperation(QStringLiteral("краска эмалью")));
        QVERIFY(!domain::isPaintingOperation(QStringLiteral("Сварка; Готовая продукция")));
        QCOMPARE(domain::operationText(QStringLiteral("А-11"), QStringLiteral("Покраска"), 1),
                 QStringLiteral("А-11; Покраска; Заготовки"));
        QCOMPARE(domain::operationText(QStringLiteral("Б-2"), QStringLiteral("Сварка"), 0),
                 QStringLiteral("Б-2; Сварка; Готовая продукция"));
    }

    // The empty cells in the order they are named; the colour counts for a painting operation only.
    void incompleteCellsInTheirOrder() {
        EntryCells cells;
        QCOMPARE(domain::incompleteFields(cells, false),
                 (QList<EntryField>{EntryField::Worker, EntryField::Product, EntryField::Operation,
                                    EntryField::Quantity, EntryField::Rejects, EntryField::Hours}));
        QCOMPARE(domain::incompleteFields(cells, true),
                 (QList<EntryField>{EntryField::Worker, EntryField::Product, EntryField::Operation,
                                    EntryField::Quantity, EntryField::Rejects, EntryField::Colour,
                                    EntryField::Hours}));
        for (QString& text : cells.texts)
            text = QStringLiteral("1");
        cells[EntryField::Colour].clear();
        QVERIFY(domain::incompleteFields(cells, false).isEmpty());
        QCOMPARE(domain::incompleteFields(cells, true), QList<EntryField>{EntryField::Colour});
    }

    void rejectsNoMoreThanTheQuantity() {
        QCOMPARE(domain::rejectsProblem(5, 5), std::nullopt);
        QCOMPARE(domain::rejectsProblem(0, 0), std::nullopt);
        QCOMPARE(domain::rejectsProblem(5, 6),
                 std::optional(QStringLiteral("Брак (6) больше количества (5)")));
    }
};

// The advisory lock keys: a worker's month as two numbers, a month of either kind of rows as one
// number of its own space; month keys ascend with (kind of rows, month), the order they are taken in.
class LockKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statementTexts() {
        QCOMPARE(domain::workerMonthLockStatement(domain::workerMonth(15, QDate(2021, 3, 31))),
                 QStringLiteral("select pg_advisory_xact_lock(15, 202103)"));
        QCOMPARE(domain::monthLockStatement(domain::TimesheetRows::Shift, {2021, 3}, false),
                 QStringLiteral("select pg_advisory_xact_lock_shared(8100116882374416311)"));
        QCOMPARE(domain::monthLockStatement(domain::TimesheetRows::ExtraWork, {2021, 12}, true),
                 QStringLiteral("select pg_advisory_xact_lock(8100116882375416320)"));
    }

    void monthKeysAscendInTheOrderTaken() {
        const auto key = [](domain::TimesheetRows rows, domain::Month month) {
            const QString text = domain::monthLockStatement(rows, month, true);
            return text.mid(text.indexOf('(') + 1).chopped(1).toLongLong();
        };
        using domain::TimesheetRows;
        const QList<qint64> keys{key(TimesheetRows::Shift, {2007, 1}), key(TimesheetRows::Shift, {2021, 12}),
                                 key(TimesheetRows::Shift, {2022, 1}),
                                 key(TimesheetRows::ExtraWork, {2007, 1}),
                                 key(TimesheetRows::ExtraWork, {2099, 12})};
        for (int i = 1; i < keys.size(); ++i)
            QVERIFY2(keys[i - 1] < keys[i], qPrintable(QString::number(i)));
        QVERIFY(domain::workerMonth(1, QDate(2021, 12, 1)) < domain::workerMonth(1, QDate(2022, 1, 1)));
        QVERIFY(domain::workerMonth(1, QDate(2022, 1, 1)) < domain::workerMonth(2, QDate(2021, 1, 1)));
    }

    // A transaction-scoped lock outside a transaction would guard nothing: refused in every build,
    // before a statement is sent (this connection was never opened).
    void locksOutsideATransactionAreRefused() {
        data::Connection connection(QStringLiteral("no transaction"));
        domain::WriteLocks locks;
        locks.add(domain::TimesheetRows::Shift, 1, QDate(2021, 3, 5));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, locks.take(connection));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, domain::lockMonthForRebuild(
                                                       connection, domain::TimesheetRows::Shift, {2021, 3}));
    }
};

PIECEWORK_TEST_WITHOUT_SERVER(EntryRulesTest)
PIECEWORK_TEST_WITHOUT_SERVER(LockKeysTest)
#include "tst_rules.moc"
