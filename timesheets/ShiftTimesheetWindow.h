// The shift timesheet of a month: each worker's hours per day on three tabs, one per shift, rebuilt
// from the journal on demand, printed and exported.
#pragma once

#include "data/Dataset.h"
#include "timesheets/MonthChoice.h"
#include "ui/DbGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>

class Forms;
class DataModule;

namespace timesheets {

// The statement of the shift list H_Tabel_1 (shift 1), H_Tabel_2 or H_Tabel_3, line by line.
QStringList shiftTimesheetStatement(int shift);

// The painting of empty days, full days (8 hours) and longer days, and of the row total.
inline const QColor kLongDayGreen(192, 220, 192);
inline const QColor kTotalBlue(225, 228, 255);

} // namespace timesheets

class ShiftTimesheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit ShiftTimesheetWindow(Forms& forms, QWidget* parent = nullptr);

    // The whole opening from the journal: chooses the day's month and year, loads the three lists,
    // shows the window through show (modally) and closes the lists once it has closed.
    int openFrom(const QDate& day, const std::function<int(QDialog*)>& show);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    ui::DbGrid* DBGrid1;
    ui::DbGrid* DBGrid2;
    ui::DbGrid* DBGrid3;
    QPushButton* Button1; // "Перестроить"
    QProgressBar* PB;
    QPushButton* Button2; // "Excel"
    QPushButton* Button6; // "Печать"
    QComboBox* ComboBox1; // month
    QComboBox* ComboBox2; // year
    QPushButton* Button5; // "Обновить"
    QPushButton* Button4; // "Выход"

    // The chosen month.
    timesheets::Month month() const { return choice_.month(); }
    // How the day column of the chosen month looks (day 1 to 31).
    timesheets::DayKind dayColumn(int day) const { return dayKinds_.at(day - 1); }
    // The grid's column header, whose titles carry the day colours.
    timesheets::ColouredTitles* titles(ui::DbGrid* grid) const;

public Q_SLOTS:
    void ComboBox1Change();
    void Button1Click();
    void Button5Click();
    void Button6Click();
    void Button2Click();
    void FormActivate();

public:
    // The cell painting shared by the three grids.
    void DBGrid1DrawColumnCell(ui::DbGrid* grid, int row, int column, ui::CellStyle& style) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataModule& module() const;
    std::array<data::Query*, 3> lists() const;
    std::array<ui::DbGrid*, 3> grids() const;
    void buildClientArea();
    void fitToGrids();
    void openLists();
    void closeLists();
    void colourDayColumns();
    // Opens the print layout's month summary for the chosen month.
    data::Query& openMonthSummary();

    Forms& forms_;
    timesheets::MonthChoice choice_;
    std::array<timesheets::DayKind, 31> dayKinds_{};
};
