// The shift timesheet of a month: each worker's hours per day on three tabs, one per shift, rebuilt
// from the journal on demand, printed and exported.
#pragma once

#include "timesheets/DayColumns.h"
#include "timesheets/ShiftTimesheetLayout.h"
#include "ui/ClosedMonthTitle.h"
#include "ui/DbGrid.h"
#include "ui/ScreenFit.h"

#include "data/Dataset.h"
#include "domain/TimesheetStore.h"

#include <QComboBox>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <array>

namespace timesheets {

// The painting of empty days, full days (8 hours) and longer days, and of the row total.
inline const QColor kLongDayGreen(192, 220, 192);
inline const QColor kTotalBlue(225, 228, 255);

class ShiftTimesheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit ShiftTimesheetWindow(domain::TimesheetStore& timesheets, QWidget* parent = nullptr);

    // Opens the timesheet on the day's month and year (the journal date) with the three lists read,
    // shows it modally and closes the lists once it has closed.
    int openOn(const QDate& day);

    // The list of a shift (1 to 3) and the print layout of the month.
    data::Dataset& shiftList(int shift) { return timesheets_.shiftTimesheet(shift); }
    ShiftTimesheetLayout& layout() { return layout_; }

    // The chosen month.
    Month month() const { return choice_.month(); }
    // How the day column of the chosen month looks (day 1 to 31).
    DayKind dayColumn(int day) const { return dayKinds_.at(day - 1); }
    // The grid's column header, whose titles carry the day colours.
    ColouredTitles* titles(ui::DbGrid* grid) const;

    QTabWidget* tabs;
    std::array<ui::AnchoredArea*, 3> shiftTabs;
    std::array<ui::DbGrid*, 3> shiftGrids;
    QPushButton* rebuildButton; // "Перестроить"
    QProgressBar* progressBar;
    QPushButton* exportButton; // "Excel"
    QPushButton* printButton;  // "Печать"
    QComboBox* monthBox;
    QComboBox* yearBox;
    QPushButton* refreshButton; // "Обновить"
    QPushButton* exitButton;

public Q_SLOTS:
    void showMonth();
    void rebuildMonth();
    void refresh();
    void print();
    void exportMonth();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The cell painting shared by the three grids.
    void paintCell(ui::DbGrid* grid, int row, int column, ui::CellStyle& style) const;
    void buildClientArea();
    void fitToGrids();
    void openLists();
    void closeLists();
    void colourDayColumns();
    // Opens the print layout's month summary for the chosen month.
    data::Dataset& openMonthSummary();
    QString monthCaption() const;

    domain::TimesheetStore& timesheets_;
    ui::AnchoredArea* client_ = nullptr;
    ShiftTimesheetLayout layout_;
    MonthChoice choice_;
    ui::ClosedMonthTitle closedTitle_;
    std::array<DayKind, 31> dayKinds_{};
};

} // namespace timesheets
