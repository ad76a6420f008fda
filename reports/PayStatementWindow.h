// The pay statements window: a month and one worker of it, or all its workers; their statements
// previewed (printed and saved as PDF from there) or written to a workbook.
#pragma once

#include "domain/PayStatementStore.h"
#include "ui/ClosedMonthTitle.h"
#include "ui/MonthChoice.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <optional>

namespace domain {
class MonthStore;
}

namespace reports {

// Previews the month's statements (one worker's, or every worker's when none is given); tells the user
// when there is none.
void previewStatements(const domain::MonthStore& store, const domain::Month& month,
                       std::optional<int> worker = std::nullopt);

class PayStatementWindow : public QDialog {
    Q_OBJECT
public:
    explicit PayStatementWindow(const domain::MonthStore& month, QWidget* parent = nullptr);

    ui::MonthPicker* monthPicker;
    QComboBox* workerBox; // "Все работники", then the workers of the month by name
    QPushButton* previewButton;
    QPushButton* workbookButton;
    QPushButton* closeButton;

    // The chosen worker; none for all.
    std::optional<int> worker() const;

public Q_SLOTS:
    void listWorkers();
    void previewChosen();
    void exportChosen();

private:
    std::vector<domain::PayStatement> chosenStatements();

    const domain::MonthStore& month_;
    ui::ClosedMonthTitle closedTitle_;
};

} // namespace reports
