/*
 * Shows one month's figures as three charts: each day's pay stacked by shift, each worker's
 * earnings with a median line, and reject shares by operation kind. The constructor builds three
 * chart views, each with its own PNG and print buttons, and calls showMonth for every pick of the
 * month picker. showMonth reads the month's figures into figures_ and redraws all three charts.
 * Each draw builds a fresh QChart and hands it to replaceChart, which deletes the chart the view
 * held before. When a chart has no figures it gets a placeholder with a centred note, and its
 * buttons stay disabled until the next showMonth.
 */
#include "reports/MonthChartsWindow.h"

#include "data/DatasetModel.h"
#include "domain/MonthStore.h"
#include "engine/SavedFiles.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QMap>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

namespace reports {

namespace {

// Kopecks to rubles for the chart values: 12345 kopecks gives 123.45.
double rubles(domain::Kopecks amount) {
    return double(amount) / 100.0;
}

QString moneyOf(domain::Kopecks amount) {
    return data::money(rubles(amount));
}

// chartTitle indexes this by a Chart value, so the order must match the constructor's names: daily
// output, earnings, rejects.
const char* const kChartNames[] = {"Выработка по дням", "Заработок рабочих", "Брак по видам операций"};

// Every chart starts here, the empty placeholder too. With animation off, a replaced chart shows
// its final bars at once.
QChart* newChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QValueAxis* valueAxis(const QString& title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    return axis;
}

// The axis over its range with round steps, its labels with as many decimals as tell the steps apart.
void setRange(QValueAxis* axis, double highest) {
    axis->setRange(0, highest);
    axis->applyNiceNumbers();
    // Take a nice range of 0 to 2 with 5 ticks: the step is 0.5, so labels get "%.1f". A step of
    // 250 gives "%.0f". The max with 1 keeps a single-tick axis from dividing by zero.
    const double step = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QLatin1Char('f'));
}

// The names under the earnings bars: each worker's name, with his number where two share the name.
QStringList workerCategories(const std::vector<domain::WorkerEarnings>& workers) {
    // Counts by the raw name, so every worker with an empty name falls into one count.
    QMap<QString, int> count;
    for (const domain::WorkerEarnings& w : workers)
        ++count[w.name];
    QStringList names;
    for (const domain::WorkerEarnings& w : workers) {
        QString name = w.name.isEmpty() ? QString::number(w.worker) : w.name;
        // A suffix goes on when the raw name is shared or the shown text was already used. Two
        // workers named "Иванов" with numbers 17 and 23 become "Иванов (таб. № 17)" and "Иванов
        // (таб. № 23)", so the axis categories differ.
        if (count[w.name] > 1 || names.contains(name))
            name +=
                QStringLiteral(" (таб. № %1)").arg(w.number.isEmpty() ? QString::number(w.worker) : w.number);
        names << name;
    }
    return names;
}

} // namespace

MonthChartsWindow::MonthChartsWindow(const domain::MonthStore& month, std::function<bool()> maySeePay,
                                     QWidget* parent)
    : QDialog(parent)
    , monthPicker(new ui::MonthPicker(month.years(), this))
    , closeButton(new QPushButton(QStringLiteral("Закрыть"), this))
    , month_(month)
    , maySeePay_(std::move(maySeePay)) {
    setObjectName(QStringLiteral("monthChartsWindow"));
    setWindowTitle(QStringLiteral("Месяц в графиках"));
    resize(1300, 740);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(monthPicker);
    top->addStretch(1);
    top->addWidget(closeButton);
    auto* grid = new QGridLayout;
    const char* const names[] = {"dailyOutput", "earnings", "rejects"};
    // c doubles as the Chart value. Daily output spans the whole top row, and c - 1 puts earnings
    // in column 0 and rejects in column 1 of the bottom row.
    for (int c = 0; c < 3; ++c) {
        const auto which = Chart(c);
        chartViews[c] = new QChartView(newChart(QString()), this);
        chartViews[c]->setObjectName(QString::fromLatin1(names[c]) + QStringLiteral("Chart"));
        chartViews[c]->setRenderHint(QPainter::Antialiasing);
        pictureButtons[c] = new QPushButton(QStringLiteral("PNG"), this);
        pictureButtons[c]->setObjectName(QString::fromLatin1(names[c]) + QStringLiteral("PictureButton"));
        printButtons[c] = new QPushButton(QStringLiteral("Печать"), this);
        printButtons[c]->setObjectName(QString::fromLatin1(names[c]) + QStringLiteral("PrintButton"));
        // which is captured by value, so each button acts on its own chart.
        ui::on(pictureButtons[c], &QPushButton::clicked, this, [this, which] { savePicture(which); });
        ui::on(printButtons[c], &QPushButton::clicked, this, [this, which] { printChart(which); });
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(pictureButtons[c]);
        buttons->addWidget(printButtons[c]);
        auto* cell = new QVBoxLayout;
        cell->addWidget(chartViews[c], 1);
        cell->addLayout(buttons);
        if (which == DailyOutput)
            grid->addLayout(cell, 0, 0, 1, 2);
        else
            grid->addLayout(cell, 1, c - 1);
    }
    // Equal stretch gives the top and bottom rows the same height.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);

    ui::on(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    monthPicker->onChange([this] { showMonth(); });
    // Draws the picker's initial month, so the window opens with its charts filled.
    showMonth();
}

QChart* MonthChartsWindow::chart(Chart which) const {
    return chartViews[which]->chart();
}

// The earnings are for those who may see pay: for the others their chart is not there.
void MonthChartsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // With no check given, pay is shown.
    const bool pay = !maySeePay_ || maySeePay_();
    for (QWidget* w :
         {static_cast<QWidget*>(chartViews[Earnings]), static_cast<QWidget*>(pictureButtons[Earnings]),
          static_cast<QWidget*>(printButtons[Earnings])})
        w->setVisible(pay);
    // Fits the names to the plot width the view has once it is shown.
    fitWorkerNames();
}

// Looks among the chart's direct child items for a simple text item, which emptyChart adds as its
// note. Returns an empty string when there is none.
QString MonthChartsWindow::emptyNote(Chart which) const {
    for (QGraphicsItem* item : chart(which)->childItems())
        if (auto* note = dynamic_cast<QGraphicsSimpleTextItem*>(item)) return note->text();
    return QString();
}

// The placeholder has no series or axes, so namesWorkers reports false for it.
QChart* MonthChartsWindow::emptyChart(Chart which) {
    QChart* chart = newChart(chartTitle(which));
    chart->legend()->setVisible(false);
    auto* note =
        new QGraphicsSimpleTextItem(QStringLiteral("Нет данных за %1").arg(figures_.month.caption()), chart);
    QFont font = note->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    note->setFont(font);
    // Re-centring on every plot-area change keeps the note in the middle when the window is
    // resized.
    const auto centre = [chart, note] {
        const QRectF area = chart->plotArea();
        note->setPos(area.center() - note->boundingRect().center());
    };
    connect(chart, &QChart::plotAreaChanged, chart, centre);
    centre();
    // Only this chart's buttons are disabled. showMonth enables them again before the next month
    // is drawn.
    for (QPushButton* button : {pictureButtons[which], printButtons[which]})
        button->setEnabled(false);
    return chart;
}

// bar is the index in ranking order, the same order in which drawEarnings appends the bars. Any
// other index gives an empty tip.
QString MonthChartsWindow::earningsTip(int bar) const {
    const std::vector<domain::WorkerEarnings>& workers = figures_.earnings.workers;
    if (bar < 0 || bar >= int(workers.size())) return QString();
    const domain::WorkerEarnings& w = workers[size_t(bar)];
    return QStringLiteral("%1, таб. № %2: %3 руб.")
        .arg(w.name.isEmpty() ? QString::number(w.worker) : w.name,
             w.number.isEmpty() ? QString::number(w.worker) : w.number, moneyOf(w.earnings));
}

bool MonthChartsWindow::namesWorkers() const {
    const auto axes = chart(Earnings)->axes(Qt::Horizontal);
    // False for the empty placeholder, which has no horizontal axis.
    return !axes.isEmpty() && axes.front()->labelsVisible();
}

// The names stand under the bars, turned, while each bar is at least a line of them wide.
void MonthChartsWindow::fitWorkerNames() {
    const auto axes = chart(Earnings)->axes(Qt::Horizontal);
    const int count = int(figures_.earnings.workers.size());
    if (axes.isEmpty() || count == 0) return;
    const QFontMetricsF metrics(axes.front()->labelsFont());
    // With a 600-pixel plot and 40 workers, each bar gets 15 pixels. A 14-pixel line needs 16.8,
    // so the names are hidden and only the tooltips name the workers.
    axes.front()->setLabelsVisible(chart(Earnings)->plotArea().width() / count >= metrics.height() * 1.2);
}

QString MonthChartsWindow::chartTitle(Chart which) const {
    return QStringLiteral("%1 — %2").arg(QString::fromUtf8(kChartNames[which]), figures_.month.caption());
}

// The view takes the new chart; the old one is its caller's to delete.
void MonthChartsWindow::replaceChart(Chart which, QChart* chart) {
    // The view does not delete the chart it gives up. Deleting it only after setChart means the
    // view never holds a deleted chart.
    QChart* old = chartViews[which]->chart();
    chartViews[which]->setChart(chart);
    delete old;
}

void MonthChartsWindow::showMonth() {
    // Every button is enabled before drawing, because an empty chart drawn for an earlier month
    // may have disabled its own.
    figures_ = month_.charts(monthPicker->month());
    for (int c = 0; c < 3; ++c)
        for (QPushButton* button : {pictureButtons[c], printButtons[c]})
            button->setEnabled(true);
    drawDailyOutput();
    drawEarnings();
    drawRejects();
}

// The plant's pay for the journal of each day, one stacked part per shift.
void MonthChartsWindow::drawDailyOutput() {
    // The journal has entries in the month when some kind has: the rejects chart counts them all.
    if (figures_.rejects.empty()) return replaceChart(DailyOutput, emptyChart(DailyOutput));
    QChart* chart = newChart(chartTitle(DailyOutput));
    auto* series = new QStackedBarSeries;
    const QString shiftNames[] = {QStringLiteral("1 смена"), QStringLiteral("2 смена"),
                                  QStringLiteral("3 смена"), QStringLiteral("Переработка")};
    // Four stacked parts: three shifts and overtime, read from day.pay by index 0 to 3.
    for (int shift = 0; shift < 4; ++shift) {
        auto* set = new QBarSet(shiftNames[shift]);
        for (const domain::DailyOutput& day : figures_.output)
            set->append(rubles(day.pay[shift]));
        series->append(set);
    }
    chart->addSeries(series);
    auto* days = new QBarCategoryAxis;
    for (const domain::DailyOutput& day : figures_.output)
        days->append(QString::number(day.day.day()));
    days->setTitleText(QStringLiteral("День месяца"));
    QValueAxis* pay = valueAxis(QStringLiteral("Сумма по журналу, руб."));
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(pay, Qt::AlignLeft);
    series->attachAxis(days);
    series->attachAxis(pay);
    replaceChart(DailyOutput, chart);
    // The range is set from the highest day total, after the chart is in the view. The floor of 1
    // ruble gives an all-zero month a usable axis.
    domain::Kopecks highest = 0;
    for (const domain::DailyOutput& day : figures_.output)
        highest = std::max(highest, day.totalPay());
    setRange(pay, std::max(rubles(highest), 1.0));
}

// Every worker's month total, highest first, with a line at the plant's median; each bar's worker in
// its tooltip.
void MonthChartsWindow::drawEarnings() {
    const domain::EarningsRanking& ranking = figures_.earnings;
    if (ranking.workers.empty()) return replaceChart(Earnings, emptyChart(Earnings));
    QChart* chart = newChart(chartTitle(Earnings));
    const int count = int(ranking.workers.size());
    auto* set = new QBarSet(QStringLiteral("Начислено за месяц, рабочих: %1").arg(count));
    auto* names = new QBarCategoryAxis;
    for (const domain::WorkerEarnings& w : ranking.workers)
        set->append(rubles(w.earnings));
    names->append(workerCategories(ranking.workers));
    connect(set, &QBarSet::hovered, this, [this](bool entered, int bar) {
        if (entered)
            QToolTip::showText(QCursor::pos(), earningsTip(bar), chartViews[Earnings]);
        else
            QToolTip::hideText();
    });
    names->setGridLineVisible(false);
    names->setTruncateLabels(false); // a name is shown whole or not at all (fitWorkerNames)
    names->setLabelsAngle(-60);
    auto* bars = new QBarSeries;
    bars->append(set);
    bars->setBarWidth(0.9);
    auto* median = new QLineSeries;
    median->setName(QStringLiteral("Медиана: %1 руб.").arg(moneyOf(ranking.median)));
    // On a category axis, bar i is centred at i. A line from -0.5 to count - 0.5 therefore spans
    // every bar: with 3 workers it runs from -0.5 to 2.5.
    median->append(-0.5, rubles(ranking.median));
    median->append(count - 0.5, rubles(ranking.median));
    QPen pen(Qt::red);
    pen.setWidth(2);
    median->setPen(pen);
    chart->addSeries(bars);
    chart->addSeries(median);
    QValueAxis* pay = valueAxis(QStringLiteral("руб."));
    chart->addAxis(names, Qt::AlignBottom);
    chart->addAxis(pay, Qt::AlignLeft);
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(median)}) {
        series->attachAxis(names);
        series->attachAxis(pay);
    }
    replaceChart(Earnings, chart);
    // Set once the series are in place: adding them sets the range from their values.
    setRange(pay, std::max(rubles(ranking.workers.front().earnings), 1.0));
    // Names are refitted whenever the plot area changes size.
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitWorkerNames(); });
    fitWorkerNames();
}

// Rejects in percent of the quantity made, by operation kind: one bar a kind, its name beside it.
void MonthChartsWindow::drawRejects() {
    if (figures_.rejects.empty()) return replaceChart(Rejects, emptyChart(Rejects));
    QChart* chart = newChart(chartTitle(Rejects));
    auto* set = new QBarSet(QStringLiteral("Брак, % от изготовленного"));
    auto* kinds = new QBarCategoryAxis;
    kinds->setTruncateLabels(false); // the kinds' names whole, never "…"
    double highest = 0;
    // The first kind at the top.
    for (auto k = figures_.rejects.rbegin(); k != figures_.rejects.rend(); ++k) {
        // share() is a fraction: 0.034 becomes a bar of 3.4.
        set->append(100.0 * k->share());
        highest = std::max(highest, 100.0 * k->share());
        // Kind 0 stands for records that have no operation kind.
        kinds->append(k->kind == 0 ? QStringLiteral("(нет вида операции)") : k->name);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value %"));
    series->setLabelsPrecision(3);
    set->setLabelColor(Qt::black);
    chart->addSeries(series);
    QValueAxis* share = valueAxis(QStringLiteral("% от изготовленного"));
    chart->addAxis(kinds, Qt::AlignLeft);
    chart->addAxis(share, Qt::AlignBottom);
    series->attachAxis(kinds);
    series->attachAxis(share);
    chart->legend()->setVisible(false);
    replaceChart(Rejects, chart);
    // Adding 20% headroom leaves room for the labels beyond the bar ends: a highest share of 5%
    // gives a range of 6 before rounding. When there are no rejects at all, the range is 1.
    setRange(share, highest > 0 ? highest * 1.2 : 1);
}

void MonthChartsWindow::savePicture(Chart which) {
    QFileDialog dialog(this, QStringLiteral("Сохранить график"), QString(),
                       QStringLiteral("Рисунки PNG (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // The suggested file takes its name from the chart's title and its folder from the user's
    // documents.
    dialog.selectFile(report::freePath(report::documentsFolder(), report::fileNameOf(chartTitle(which)),
                                       QStringLiteral("png")));
    if (ui::showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    // grab() captures the view as it is drawn on screen, at its current size.
    if (!chartViews[which]->grab().save(path, "PNG")) {
        ui::error(
            QStringLiteral("Не удалось сохранить график в файл %1.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    report::announceSaved(QStringLiteral("График сохранён"), path);
}

void MonthChartsWindow::printChart(Chart which) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(chartTitle(which));
    QPrintDialog dialog(&printer, this);
    if (ui::showModal(&dialog) != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::error(QStringLiteral("Не удалось напечатать график."));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is the printable area in device pixels, starting at the origin. An empty source
    // rect renders the whole view, and KeepAspectRatio fits it onto the page without stretching.
    const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    chartViews[which]->render(&painter, page, QRect(), Qt::KeepAspectRatio);
}

} // namespace reports
