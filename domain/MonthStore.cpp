#include "domain/MonthStore.h"

#include "domain/TimesheetStore.h"

namespace domain {

QList<int> MonthStore::years() const {
    return TimesheetStore(connection_).tableYears();
}

std::vector<WorkerTotals> MonthStore::totals(const Month& month) const {
    return monthTotals(connection_, month);
}

std::vector<PayStatement> MonthStore::statements(const Month& month) const {
    return payStatements(connection_, month);
}

std::optional<PayStatement> MonthStore::statement(const Month& month, int worker) const {
    return payStatement(connection_, month, worker);
}

MonthCharts MonthStore::charts(const Month& month) const {
    return monthCharts(connection_, month);
}

MonthCheck MonthStore::check(const Month& month) const {
    return checkMonth(connection_, month);
}

void MonthStore::repair(const Month& month, const std::function<void(int done, int total)>& progress) const {
    repairMonth(connection_, month, progress);
}

} // namespace domain
