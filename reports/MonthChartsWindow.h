// The month in pictures: the plant's daily output stacked by shift, each worker's earnings in order
// with the plant's median marked, and the rejects' share of the quantity made by operation kind; each
// chart saved as a PNG picture or printed.
#pragma once

#include "domain/MonthChartStore.h"
#include "reports/MonthPicker.h"

#include <QDialog>
#include <QPushButton>
#include <array>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace data {
class Connection;
}

namespace reports {

class MonthChartsWindow : public QDialog {
    Q_OBJECT
public:
    enum Chart { DailyOutput, Earnings, Rejects };

    explicit MonthChartsWindow(data::Connection& connection, QWidget* parent = nullptr);

    MonthPicker* monthPicker;
    std::array<QChartView*, 3> chartViews{};
    std::array<QPushButton*, 3> pictureButtons{}; // "PNG"
    std::array<QPushButton*, 3> printButtons{};   // "Печать"
    QPushButton* closeButton;

    QChart* chart(Chart which) const;
    // What the chart shows and of which month: the title and the proposed file name.
    QString chartTitle(Chart which) const;
    const domain::MonthCharts& figures() const { return figures_; }

public Q_SLOTS:
    // Reads the month's figures and draws the three charts anew.
    void showMonth();
    // A file dialog proposing the chart's title in the documents folder, then the picture into it.
    void savePicture(Chart which);
    // The print dialog, then the chart on one page of the chosen printer.
    void printChart(Chart which);

private:
    void replaceChart(Chart which, QChart* chart);
    void drawDailyOutput();
    void drawEarnings();
    void drawRejects();

    data::Connection& connection_;
    domain::MonthCharts figures_;
};

} // namespace reports
