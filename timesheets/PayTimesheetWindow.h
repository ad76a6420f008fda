// The monthly pay timesheet in its four views: piecework, housekeeping work, average piecework and the
// general timesheet; each worker's hours per day with his hours, earnings and earnings per hour for
// the month, the plant's money totals of the month, the rebuild of the extra-work rows and the export.
#pragma once

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "timesheets/MonthChoice.h"
#include "ui/DbGrid.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <array>
#include <functional>

class Forms;
class DataModule;

namespace timesheets {

// The modes of the window, kept in its tag; each is the number of the menu item that opens it.
enum PayMode { Piecework = 9, Housekeeping = 14, AveragePiecework = 15, General = 17 };

// The statement of the view of a mode, line by line.
QStringList payTimesheetStatement(int mode);

} // namespace timesheets

class PayTimesheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit PayTimesheetWindow(Forms& forms, QWidget* parent = nullptr);

    // The whole opening from the main menu in a mode (9, 14, 15 or 17): the mode's columns, caption and
    // view, today's month and year, shown through show (modally); the view and the year list are closed
    // and the columns put back once the window has closed.
    int openMode(int mode, const std::function<int(QDialog*)>& show);

    ui::DbGrid* DBGrid;
    QWidget* Panel5;      // status panel
    QComboBox* ComboBox1; // month
    QComboBox* cb_year;
    QLabel* Label4; // "Ср. сдел.:"
    QLabel* DBText4;
    QLabel* Label2; // "Хоз. работы:"
    QLabel* DBText3;
    QLabel* Label1; // "Сделка:"
    QLabel* DBText2;
    QLabel* Label3; // "Итого:"
    QLabel* DBText1;
    QWidget* Panel2;      // bottom panel
    QPushButton* Button2; // "Excel"
    QPushButton* Button5; // "Обновить"
    QPushButton* Button3; // "Перестроить"
    QProgressBar* PB;
    QPushButton* Button1; // "Выход"

    // The four views.
    data::Query H_Tabel0;
    data::Query H_Tabel7777;
    data::Query H_Tabel7778;
    data::Query H_Tabel_all;
    // The years of the timesheet table.
    data::Query q_year;
    // The month's totals: all money, journal money, housekeeping pay, average-piecework pay.
    data::Query all_price;
    data::Query price;
    data::Query price7;
    data::Query price8;

    int mode() const { return mode_; }
    // The view of the current mode.
    data::Query& current() const { return *current_; }
    timesheets::Month month() const { return choice_.month(); }
    timesheets::ColouredTitles* titles() const;

public Q_SLOTS:
    void ComboBox1Change();
    void Button3Click();
    void Button2Click();
    void Button5Click();
    void Button8Click();
    void FormActivate();
    void FormClose();

public:
    // Weekend day columns red, the money columns bold on light blue.
    void DBGridDrawColumnCell(int row, int column, ui::CellStyle& style) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataModule& module() const;
    void buildClientArea();
    void fitToGrid();
    void placeTotals();
    void setMode(int mode);
    void showColumns();
    void reloadTotals(const timesheets::Month& month);

    Forms& forms_;
    timesheets::MonthChoice choice_;
    int mode_ = timesheets::Piecework;
    int modeWidth_ = 208; // column 0 of the mode, before the month's hidden days widen it
    data::Query* current_;
    QVector<data::GridColumn> columns_;
    std::array<timesheets::DayKind, 31> dayKinds_{};
};
