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

std::vector<PayStatement> MonthStore::statements(const Month& month) const {
    return payStatements(reading(), month);
}

std::optional<PayStatement> MonthStore::statement(const Month& month, int worker) const {
    return payStatement(reading(), month, worker);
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
    return closedMonth(connection_, month);
}

ClosedMonth MonthStore::close(const Month& month) const {
    return closeMonth(connection_, month);
}

void MonthStore::reopen(const Month& month, const QString& reason) const {
    reopenMonth(connection_, month, reason);
}

} // namespace domain
