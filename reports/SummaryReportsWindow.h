// The summary reports window: a period and a kind of output, the four printed period reports and the
// product summary exported to a workbook.
#pragma once

#include "data/Dataset.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

class Forms;
class PeriodLayout;

namespace reports {

// A framed group of radio buttons, one of which is chosen, addressed by item index from 0.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const; // -1 when none is chosen
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

private:
    QButtonGroup* buttons_;
};

// The kind-of-output filter for a choice of RadioGroup1: none for "Все" (0), "naimen=0" for
// "Готовая продукция" (1), "naimen=1" for "Заготовки" (2).
QString kindFilter(int itemIndex);

// The product summary's operation text: the kind, with " (грунт)" for colour 1 and " (цвет: <colour>)"
// for any other colour above 0.
QString exportedOperation(const QString& kind, int color);

} // namespace reports

class SummaryReportsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SummaryReportsWindow(Forms& forms, QWidget* parent = nullptr);

    reports::RadioGroup* RadioGroup1; // "Вид продукции"
    QGroupBox* GroupBox1;             // "Период отбора"
    QLabel* Label1;
    QDateEdit* DTPicker1; // from
    QLabel* Label2;
    QDateEdit* DTPicker2; // to, not included
    QPushButton* Button4; // "Отчет по рабочим"
    QPushButton* Button2; // "Отчет по продукции"
    QPushButton* Button1; // "Детальный отчет по рабочим"
    QPushButton* Button3; // "Детальный отчет по продукции"
    QPushButton* Button6; // the export, with its progress
    QPushButton* Button5; // "Выход"

    // The product summary for the workbook.
    data::Query XLS_Rep;

    // Opens the window from the main menu: the period becomes the previous calendar month and the
    // window is shown modally from the journal.
    void openFromMenu();

public Q_SLOTS:
    void Button4Click();
    void Button2Click();
    void Button1Click();
    void Button3Click();
    void Button6Click();
    void Button5Click();

private:
    // Sets the query's period and kind of output and runs it.
    void selectRows(data::Query& query);
    // Runs the layout's query, titles the report with its name and the period and previews it.
    void printReport(PeriodLayout& layout, const QString& reportName);

    Forms& forms_;
};
