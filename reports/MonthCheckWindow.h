// The month check window ("Проверка табеля"): every disagreement between a month's timesheet rows and
// their records, and the repair of the month through the rebuild, for the profiles that may rebuild.
#pragma once

#include "domain/MonthCheckStore.h"
#include "ui/MonthChoice.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

namespace data {
class Connection;
}

namespace reports {

class MonthCheckWindow : public QDialog {
    Q_OBJECT
public:
    // mayRepair says whether the user logged in may rebuild timesheets.
    // The check reads through reading (the reports' standby, when there is one); the repair reads and
    // writes the primary, under its locks, and checks again there.
    MonthCheckWindow(data::Connection& reading, data::Connection& primary, std::function<bool()> mayRepair,
                     QWidget* parent = nullptr);

    ui::MonthPicker* monthPicker;
    QPushButton* checkButton;
    QTableWidget* findingList; // what is wrong, then where and what the timesheet and the records say
    QLabel* summaryLabel;
    QProgressBar* progressBar;
    QPushButton* repairButton;
    QPushButton* closeButton;

    const domain::MonthCheck& lastCheck() const { return check_; }

public Q_SLOTS:
    void checkMonth();
    // After a confirmation, rebuilds the month under the rebuild's lock and checks it again.
    void repairMonth();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFindings();

    data::Connection& connection_;
    data::Connection& primary_;
    std::function<bool()> mayRepair_;
    domain::MonthCheck check_;
};

} // namespace reports
