// The month's charts' figures: daily output by shift on every day of the month, the workers' earnings
// in order with the median, and the rejects' share by operation kind.
#include "domain/MonthChartStore.h"
#include "tests/support/Plants.h"
#include "tests/support/TestMain.h"

#include <QTest>

using domain::Kopecks;
using domain::moneyText;
using testing::kMarch;

class MonthChartsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Shift by shift; the days of the month without entries are there with nothing.
    void dailyOutputByShift() {
        testing::MarchPlant plant;
        const std::vector<domain::DailyOutput> days = domain::dailyOutput(plant.connection, kMarch);
        QCOMPARE(int(days.size()), 31);
        QStringList worked;
        for (int d = 1; d <= 31; ++d) {
            QCOMPARE(days[d - 1].day, QDate(2021, 3, d));
            for (int shift = 1; shift <= 4; ++shift)
                if (days[d - 1].pay[shift - 1] != 0 || days[d - 1].goodQuantity[shift - 1] != 0)
                    worked << QStringLiteral("%1 shift %2: %3 (%4)")
                                  .arg(d)
                                  .arg(shift)
                                  .arg(moneyText(days[d - 1].pay[shift - 1]))
                                  .arg(days[d - 1].goodQuantity[shift - 1]);
        }
        QCOMPARE(worked,
                 (QStringList{"1 shift 1: 112.50 (9)", "10 shift 1: 100.00 (5)", "11 shift 3: 15.00 (2)",
                              "15 shift 1: 1.00 (3)", "31 shift 2: 9.38 (4)"}));
        QCOMPARE(days[30].totalPay(), Kopecks(938));
    }

    // The highest first, each worker's earnings his statement's total.
    void earningsInOrderWithTheMedian() {
        testing::MarchPlant plant;
        const domain::EarningsRanking ranking = domain::earningsRanking(plant.connection, kMarch);
        QStringList workers;
        for (const domain::WorkerEarnings& w : ranking.workers)
            workers << QStringLiteral("%1 %2").arg(w.name, moneyText(w.earnings));
        QCOMPARE(workers, (QStringList{"Петров П.П. 1231.67", "Иванов И.И. 121.88", "Сидоров С.С. 100.00",
                                       "Кузнецов К.К. 15.00", "Орлова О.О. 1.00"}));
        QCOMPARE(ranking.median, Kopecks(10000));
    }

    // Of the quantity made, rejects included; entries whose price row is gone stand apart as kind 0.
    void rejectsShareByKind() {
        testing::MarchPlant plant;
        plant.db.exec(
            QStringLiteral("insert into accounts_dep.smena (data, smena, w_id, i_id, o_id, cena, kol_vo, "
                           "brak, color, time, ok) values ('2021-03-20', 1, 1, 10, 999, 1, 10, 2, 0, 1, "
                           "'ok'), ('2021-04-02', 1, 1, 10, 100, 1, 10, 10, 0, 1, 'ok');"));
        QStringList kinds;
        for (const domain::KindRejects& k : domain::rejectsByKind(plant.connection, kMarch))
            kinds << QStringLiteral("%1 %2: %3 of %4 = %5")
                         .arg(k.kind)
                         .arg(k.name)
                         .arg(k.rejects)
                         .arg(k.quantity)
                         .arg(k.share(), 0, 'f', 4);
        QCOMPARE(kinds, (QStringList{"2 Покраска: 3 of 9 = 0.3333", "1 Сварка: 1 of 18 = 0.0556",
                                     "0 : 2 of 10 = 0.2000"}));
    }

    // The charts of a month without work: every day empty, nobody earning, no kinds.
    void anEmptyMonth() {
        testing::MarchPlant plant;
        const domain::MonthCharts charts = domain::monthCharts(plant.connection, {2021, 2});
        QCOMPARE(int(charts.output.size()), 28);
        for (const domain::DailyOutput& day : charts.output)
            QCOMPARE(day.totalPay(), Kopecks(0));
        QVERIFY(charts.earnings.workers.empty());
        QCOMPARE(charts.earnings.median, Kopecks(0));
        QVERIFY(charts.rejects.empty());
    }
};

// The charts' arithmetic on figures held in memory, without a server.
class ChartArithmeticTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void median_data() {
        QTest::addColumn<QList<qint64>>("earnings");
        QTest::addColumn<qint64>("median");
        QTest::newRow("no workers") << QList<qint64>{} << qint64(0);
        QTest::newRow("one") << QList<qint64>{500} << qint64(500);
        QTest::newRow("odd, unordered") << QList<qint64>{300, 100, 200} << qint64(200);
        QTest::newRow("even: the mean of the middle two") << QList<qint64>{400, 100, 300, 200} << qint64(250);
        QTest::newRow("even: half a kopeck rounds up") << QList<qint64>{1, 2} << qint64(2);
    }
    void median() {
        QFETCH(QList<qint64>, earnings);
        QFETCH(qint64, median);
        QCOMPARE(domain::medianOf(std::vector<Kopecks>(earnings.begin(), earnings.end())), median);
    }

    void shiftTotalsAndShares() {
        domain::DailyOutput day;
        day.pay = {100, 0, 2550, 1};
        QCOMPARE(day.totalPay(), Kopecks(2651));
        domain::KindRejects third;
        third.quantity = 3;
        third.rejects = 1;
        const domain::KindRejects nothingMade;
        QCOMPARE(third.share(), 1.0 / 3);
        QCOMPARE(nothingMade.share(), 0.0);
    }
};

PIECEWORK_TEST(MonthChartsTest)
PIECEWORK_TEST_WITHOUT_SERVER(ChartArithmeticTest)
#include "tst_month_charts.moc"
