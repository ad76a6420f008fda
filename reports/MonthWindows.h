// The month's windows opened from the journal's reports menu: the pay statements, the month in
// pictures and the month check. Each is made on its first opening (they read the database as they
// open) and then kept, so that it keeps its month between openings.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace data {
class Connection;
}

namespace reports {

class MonthChartsWindow;
class MonthCheckWindow;
class PayStatementWindow;

class MonthWindows {
public:
    // The windows belong to owner; mayRepair says whether the user logged in may rebuild timesheets
    // (and so repair a month), maySeePay whether he may see what the workers earn.
    // The windows read through reading (the reports' standby, when there is one); the month check's
    // repair writes the primary.
    MonthWindows(data::Connection& reading, data::Connection& primary, std::function<bool()> mayRepair,
                 std::function<bool()> maySeePay, QWidget* owner);

    void openStatements();
    void openCharts();
    void openCheck();

private:
    data::Connection& connection_;
    data::Connection& primary_;
    std::function<bool()> mayRepair_;
    std::function<bool()> maySeePay_;
    QWidget* owner_;
    QPointer<PayStatementWindow> statements_;
    QPointer<MonthChartsWindow> charts_;
    QPointer<MonthCheckWindow> check_;
};

} // namespace reports
