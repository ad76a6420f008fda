#include "domain/MonthStore.h"

#include "data/Connection.h"

#include "domain/TimesheetStore.h"

namespace domain {

data::Connection& MonthStore::reading() const {
    return standby_.isOpen() ? standby_ : connection_;
}

QList<int> MonthStore::years() const {
    return TimesheetStore(reading()).tableYears();
}

std::vector<WorkerTotals> MonthStore::totals(const Month& month) const {
    return monthTotals(reading(), month);
}

namespace {

QString noteOf(const std::optional<ClosedMonth>& closed) {
    return closed ? closedNote(*closed) : QString();
}

} // namespace

std::vector<PayStatement> MonthStore::statements(const Month& month) const {
    std::vector<PayStatement> all = payStatements(reading(), month);
    const QString note = noteOf(closed(month));
    for (PayStatement& statement : all)
        statement.closedNote = note;
    return all;
}

std::optional<PayStatement> MonthStore::statement(const Month& month, int worker) const {
    std::optional<PayStatement> one = payStatement(reading(), month, worker);
    if (one) one->closedNote = noteOf(closed(month));
    return one;
}

MonthCharts MonthStore::charts(const Month& month) const {
    return monthCharts(reading(), month);
}

MonthCheck MonthStore::check(const Month& month) const {
    return checkMonth(reading(), month);
}

MonthCheck MonthStore::repair(const Month& month,
                              const std::function<void(int done, int total)>& progress) const {
    repairMonth(connection_, month, progress);
    return checkMonth(connection_, month);
}

std::optional<ClosedMonth> MonthStore::closed(const Month& month) const {
    return closedMonthForNote(connection_, month);
}

ClosedMonth MonthStore::close(const Month& month) const {
    return closeMonth(connection_, month);
}

void MonthStore::reopen(const Month& month, const QString& reason) const {
    reopenMonth(connection_, month, reason);
}

} // namespace domain
