// The summary reports window: a period and a kind of output, the four printed period reports and the
// product summary exported to a workbook.
#pragma once

#include "reports/ProductsDetailLayout.h"
#include "reports/ProductsReportLayout.h"
#include "reports/WorkersDetailLayout.h"
#include "reports/WorkersReportLayout.h"

#include "data/Dataset.h"
#include "domain/Access.h"
#include "domain/ReportStore.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <array>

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

// The kind-of-output filter for a choice of the kind group: none for "Все" (0), "naimen=0" for
// "Готовая продукция" (1), "naimen=1" for "Заготовки" (2).
QString kindFilter(int itemIndex);

// The product summary's operation text: the kind, with " (грунт)" for colour 1 and " (цвет: <colour>)"
// for any other colour above 0.
QString exportedOperation(const QString& kind, int colour);

class SummaryReportsWindow : public QDialog {
    Q_OBJECT
public:
    enum class Report { Workers, Products, WorkersDetail, ProductsDetail };

    explicit SummaryReportsWindow(domain::ReportStore& reports, QWidget* parent = nullptr);

    // Opens the window centred over the given window (the journal), the period the previous calendar
    // month, and shows it modally.
    int open(QWidget* over);
    // What the logged-in profile may not use is switched off.
    void restrictTo(login::Profile profile);

    PeriodLayout& layout(Report report);
    // The product summary the export writes.
    data::Dataset& productSummary() { return reports_.rows(domain::ReportStore::Rows::ProductSummary); }
    static QString reportName(Report report);
    // The report buttons, in the window's order.
    std::array<QPushButton*, 4> reportButtons() const;

    RadioGroup* kindGroup;  // "Вид продукции"
    QGroupBox* periodGroup; // "Период отбора"
    QLabel* fromLabel;
    QDateEdit* fromDate;
    QLabel* toLabel;
    QDateEdit* toDate;                 // not included
    QPushButton* workersReportButton;  // "Отчет по рабочим"
    QPushButton* productsReportButton; // "Отчет по продукции"
    QPushButton* workersDetailButton;  // "Детальный отчет по рабочим"
    QPushButton* productsDetailButton; // "Детальный отчет по продукции"
    QPushButton* exportButton;         // the export, with its progress
    QPushButton* exitButton;           // "Выход"

public Q_SLOTS:
    void print(Report report);
    void exportProductSummary();

private:
    // Reads the rows for the period and the kind of output chosen.
    void selectRows(domain::ReportStore::Rows rows);

    domain::ReportStore& reports_;
    WorkersReportLayout workersReport_;
    ProductsReportLayout productsReport_;
    WorkersDetailLayout workersDetail_;
    ProductsDetailLayout productsDetail_;
};

} // namespace reports
