// The monthly pay timesheet in its four views: piecework, housekeeping work, average piecework and the
// general timesheet; each worker's hours per day with his hours, earnings and earnings per hour for
// the month, the plant's money totals of the month, the rebuild of the extra-work rows and the export.
#pragma once

#include "timesheets/DayColumns.h"
#include "ui/ClosedMonthTitle.h"
#include "ui/DbGrid.h"
#include "ui/ScreenFit.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "domain/TimesheetStore.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <array>

namespace domain {
class MonthStore;
}

namespace timesheets {

class PayTimesheetWindow : public QDialog {
    Q_OBJECT
public:
    // The window's views, one a menu item of the journal.
    using Mode = domain::PayView;

    PayTimesheetWindow(domain::TimesheetStore& timesheets, const domain::MonthStore& month,
                       QWidget* parent = nullptr);

    // Opens the window in a mode: the mode's columns, caption and view, today's month and year, shown
    // modally; the view and the year list are closed and the columns put back once it has closed.
    int open(Mode mode);

    // Whether the rebuild may be run (the read-only auditor sees the timesheet without it).
    void allowRebuild(bool allowed);

    Mode mode() const { return mode_; }
    // The view of a mode, and the one of the current mode.
    data::Dataset& view(Mode mode) { return timesheets_.payView(mode); }
    data::Dataset& current() { return view(mode_); }
    Month month() const { return choice_.month(); }
    ColouredTitles* titles() const;

    ui::DbGrid* grid;
    ui::AnchoredArea* statusPanel;
    QComboBox* monthBox;
    QComboBox* yearBox;
    QLabel* averagePieceworkCaption; // "Ср. сдел.:"
    QLabel* averagePieceworkTotal;
    QLabel* housekeepingCaption; // "Хоз. работы:"
    QLabel* housekeepingTotal;
    QLabel* pieceworkCaption; // "Сделка:"
    QLabel* pieceworkTotal;
    QLabel* allCaption; // "Итого:"
    QLabel* allTotal;
    ui::AnchoredArea* buttonPanel;
    QPushButton* exportButton;  // "Excel"
    QPushButton* refreshButton; // "Обновить"
    QPushButton* rebuildButton; // "Перестроить"
    QProgressBar* progressBar;
    QPushButton* exitButton;
    QPushButton* statementButton; // "Расчётный листок" of the current row's worker

public Q_SLOTS:
    void showMonth();
    void rebuildMonth();
    void exportView();
    void refresh();
    // Previews the pay statement of the current row's worker for the chosen month.
    void previewWorkerStatement();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Weekend day columns red, the money columns bold on light blue.
    void paintCell(int row, int column, ui::CellStyle& style) const;
    void buildClientArea();
    void fitToGrid();
    void placeTotals();
    void setMode(Mode mode);
    void showColumns();
    void putBack();
    // The totals and the day columns of the month, as read.
    void showTotalsAndDays(const Month& month);

    domain::TimesheetStore& timesheets_;
    const domain::MonthStore& month_;
    ui::AnchoredArea* client_ = nullptr;
    MonthChoice choice_;
    ui::ClosedMonthTitle closedTitle_;
    Mode mode_ = Mode::Piecework;
    bool mayRebuild_ = true;
    int modeWidth_ = 208; // column 0 of the mode, before the month's hidden days widen it
    QVector<data::GridColumn> columns_;
    std::array<DayKind, 31> dayKinds_{};
};

} // namespace timesheets
