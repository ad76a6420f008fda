/*
 * Builds the month's chart figures from the journal (accounts_dep.smena) and the pay statement
 * totals: daily pay and good quantity per shift, workers ranked by earnings with their median, and
 * rejects per operation kind. The journal reads are single grouped statements run inside
 * readConsistently, and each body resets its output first, so a repeated body starts empty.
 * monthCharts gathers all three into one MonthCharts within one readConsistently.
 */
#include "domain/MonthChartStore.h"

#include "domain/PayStatementStore.h"

#include <QVariant>
#include <algorithm>
#include <numeric>

namespace domain {

namespace {

QString dailyOutputStatement(const Month& month) {
    return QStringLiteral(
               "select s.data, s.smena, sum(s.kol_vo-s.brak) as good, "
               "(sum((s.kol_vo-s.brak)*s.cena)::numeric(15,2)*100)::bigint as pay "
               "from accounts_dep.smena s where %1 and s.smena between 1 and 4 group by s.data, s.smena")
        .arg(withinMonth(QStringLiteral("s.data"), month));
}

QString rejectsStatement(const Month& month) {
    // Entries whose operation or kind row is gone fall into kind 0 with a null name, which the
    // ordering puts last.
    return QStringLiteral("select coalesce(v.id, 0) as kind, v.vid, sum(s.kol_vo) as quantity, "
                          "sum(s.brak) as rejects from accounts_dep.smena s "
                          "left join accounts_dep.oper o on o.id=s.o_id "
                          "left join accounts_dep.vid_oper v on v.id=o.vid "
                          "where %1 group by v.id, v.vid order by v.vid nulls last, v.id")
        .arg(withinMonth(QStringLiteral("s.data"), month));
}

} // namespace

Kopecks DailyOutput::totalPay() const {
    return std::accumulate(pay.begin(), pay.end(), Kopecks(0));
}

double KindRejects::share() const {
    return quantity == 0 ? 0.0 : double(rejects) / double(quantity);
}

Kopecks medianOf(std::vector<Kopecks> earnings) {
    if (earnings.empty()) return 0;
    std::sort(earnings.begin(), earnings.end());
    const std::size_t middle = earnings.size() / 2;
    if (earnings.size() % 2 == 1) return earnings[middle];
    // Even count: for 100, 200, 300, 400 the middle index is 2, so the median is shareOf(200 +
    // 300, 2), the mean 250; for three values index 1 is returned as it is.
    return shareOf(earnings[middle - 1] + earnings[middle], 2);
}

std::vector<DailyOutput> dailyOutput(data::Connection& connection, const Month& month) {
    std::vector<DailyOutput> days;
    readConsistently(connection, [&] {
        // Every day gets its entry before the read, so days without journal rows keep zero pay and
        // zero quantity.
        days.assign(month.days(), {});
        for (int d = 1; d <= month.days(); ++d)
            days[d - 1].day = month.day(d);
        forEachRow(connection, dailyOutputStatement(month), [&](const ResultRow& row) {
            const QDate day = row.value(QStringLiteral("data")).toDate();
            const int shift = row.value(QStringLiteral("smena")).toInt();
            // The indexing relies on the statement: it keeps shifts 1 to 4 and, through
            // withinMonth, days of this month, so day - 1 and shift - 1 stay in range.
            DailyOutput& output = days[day.day() - 1];
            output.pay[shift - 1] = row.value(QStringLiteral("pay")).toLongLong();
            output.goodQuantity[shift - 1] = row.value(QStringLiteral("good")).toLongLong();
        });
    });
    return days;
}

EarningsRanking earningsRanking(data::Connection& connection, const Month& month) {
    EarningsRanking ranking;
    std::vector<Kopecks> all;
    for (const WorkerTotals& w : monthTotals(connection, month)) {
        ranking.workers.push_back({w.worker.id, w.worker.name, w.worker.number, w.totals.total});
        all.push_back(w.totals.total);
    }
    // The totals come by name, so a stable sort keeps equal earnings by name.
    std::stable_sort(
        ranking.workers.begin(), ranking.workers.end(),
        [](const WorkerEarnings& a, const WorkerEarnings& b) { return a.earnings > b.earnings; });
    ranking.median = medianOf(std::move(all));
    return ranking;
}

std::vector<KindRejects> rejectsByKind(data::Connection& connection, const Month& month) {
    std::vector<KindRejects> kinds;
    readConsistently(connection, [&] {
        kinds.clear();
        forEachRow(connection, rejectsStatement(month), [&](const ResultRow& row) {
            kinds.push_back({row.value(QStringLiteral("kind")).toInt(),
                             row.value(QStringLiteral("vid")).toString(),
                             row.value(QStringLiteral("quantity")).toLongLong(),
                             row.value(QStringLiteral("rejects")).toLongLong()});
        });
    });
    return kinds;
}

MonthCharts monthCharts(data::Connection& connection, const Month& month) {
    MonthCharts charts{month, {}, {}, {}};
    readConsistently(connection, [&] {
        charts.output = dailyOutput(connection, month);
        charts.earnings = earningsRanking(connection, month);
        charts.rejects = rejectsByKind(connection, month);
    });
    return charts;
}

} // namespace domain
