// The month's windows opened from the journal's reports menu: the pay statements, the month in
// pictures and the month check. Each is made on its first opening (they read the database as they
// open) and then kept, so that it keeps its month between openings.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace domain {
class MonthStore;
}

namespace reports {

class MonthChartsWindow;
class MonthCheckWindow;
class MonthCloseDialog;
class PayStatementWindow;

class MonthWindows {
public:
    // The windows belong to owner; mayRepair says whether the user logged in may rebuild timesheets
    // (and so repair a month), maySeePay whether he may see what the workers earn.
    MonthWindows(domain::MonthStore& month, std::function<bool()> mayRepair, std::function<bool()> maySeePay,
                 QWidget* owner);

    void openStatements();
    void openCharts();
    void openCheck();
    // "Закрыть месяц…" and "Открыть месяц…".
    void openClose();
    void openReopen();

private:
    domain::MonthStore& month_;
    std::function<bool()> mayRepair_;
    std::function<bool()> maySeePay_;
    QWidget* owner_;
    QPointer<PayStatementWindow> statements_;
    QPointer<MonthChartsWindow> charts_;
    QPointer<MonthCheckWindow> check_;
    QPointer<MonthCloseDialog> close_;
    QPointer<MonthCloseDialog> reopen_;
};

} // namespace reports
