// The month in pictures: the plant's daily output stacked by shift, each worker's earnings in order
// with the plant's median marked, and the rejects' share of the quantity made by operation kind; each
// chart saved as a PNG picture or printed. A chart of a month without its figures says "Нет данных за
// <month>" instead of empty axes. Each earnings bar names its worker: on the axis where the names fit,
// and always in its tooltip. The earnings are shown only to those who may see pay.
#pragma once

#include "domain/MonthChartStore.h"
#include "ui/MonthChoice.h"

#include <QDialog>
#include <QPushButton>
#include <array>
#include <functional>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace domain {
class MonthStore;
}

namespace reports {

class MonthChartsWindow : public QDialog {
    Q_OBJECT
public:
    enum Chart { DailyOutput, Earnings, Rejects };

    // maySeePay says whether the user logged in may see what the workers earn (none: everybody may).
    explicit MonthChartsWindow(const domain::MonthStore& month, std::function<bool()> maySeePay = {},
                               QWidget* parent = nullptr);

    ui::MonthPicker* monthPicker;
    std::array<QChartView*, 3> chartViews{};
    std::array<QPushButton*, 3> pictureButtons{}; // "PNG"
    std::array<QPushButton*, 3> printButtons{};   // "Печать"
    QPushButton* closeButton;

    QChart* chart(Chart which) const;
    // What the chart shows and of which month: the title and the proposed file name.
    QString chartTitle(Chart which) const;
    const domain::MonthCharts& figures() const { return figures_; }
    // The note a chart without figures shows instead of its axes; empty while it has figures.
    QString emptyNote(Chart which) const;
    // The tooltip of an earnings bar (0 the highest): the worker, his number and his earnings.
    QString earningsTip(int bar) const;
    // Whether the earnings chart names the workers under its bars (as many as fit its width).
    bool namesWorkers() const;

public Q_SLOTS:
    // Reads the month's figures and draws the three charts anew.
    void showMonth();
    // A file dialog proposing the chart's title in the documents folder, then the picture into it.
    void savePicture(Chart which);
    // The print dialog, then the chart on one page of the chosen printer.
    void printChart(Chart which);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void replaceChart(Chart which, QChart* chart);
    // A chart without figures: its title and the note in its middle.
    QChart* emptyChart(Chart which);
    void fitWorkerNames();
    void drawDailyOutput();
    void drawEarnings();
    void drawRejects();

    const domain::MonthStore& month_;
    std::function<bool()> maySeePay_;
    domain::MonthCharts figures_;
};

} // namespace reports
