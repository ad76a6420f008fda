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

namespace domain {
class MonthStore;
}

namespace reports {

class MonthCheckWindow : public QDialog {
    Q_OBJECT
public:
    // mayRepair says whether the user logged in may rebuild timesheets.
    MonthCheckWindow(const domain::MonthStore& month, std::function<bool()> mayRepair,
                     QWidget* parent = nullptr);

    ui::MonthPicker* monthPicker;
    QPushButton* checkButton;
    QTableWidget* findingList; // what is wrong, then where and what the timesheet and the records say
    QLabel* summaryLabel;
    QProgressBar* progressBar;
    QPushButton* repairButton;
    QPushButton* closeButton;

public Q_SLOTS:
    void checkMonth();
    // After a confirmation, rebuilds the month under the rebuild's lock and checks it again.
    void repairMonth();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFindings();

    const domain::MonthStore& month_;
    std::function<bool()> mayRepair_;
    domain::MonthCheck check_;
};

} // namespace reports
