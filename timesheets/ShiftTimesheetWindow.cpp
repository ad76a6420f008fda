#include "timesheets/ShiftTimesheetWindow.h"

#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"
#include "ui/Placed.h"
#include "workbook/Excel.h"

#include <QApplication>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timesheets {

namespace {

constexpr int kFirstDayColumn = 1; // grid column of day 1; fio is column 0
constexpr int kTotalColumn = 32;   // summ
constexpr int kFullDay = 8;

QVector<data::GridColumn> timesheetColumns() {
    QVector<data::GridColumn> columns{{QStringLiteral("fio"), QStringLiteral("Фамилия И. О."), 208}};
    for (int d = 1; d <= 31; ++d) {
        columns.append({QStringLiteral("d%1").arg(d), QString::number(d), 20, Qt::AlignCenter});
        columns.last().widest = kWidestDay;
    }
    columns.append({QStringLiteral("summ"), QStringLiteral("Итого"), 47, Qt::AlignCenter});
    return columns;
}

} // namespace

ShiftTimesheetWindow::ShiftTimesheetWindow(domain::TimesheetStore& timesheets, QWidget* parent)
    : QDialog(parent)
    , tabs(new QTabWidget(this))
    // A tab's page as drawn: 952 x 514.
    , shiftTabs{new ui::AnchoredArea(QSize(952, 514), QSize(500, 200)),
                new ui::AnchoredArea(QSize(952, 514), QSize(500, 200)),
                new ui::AnchoredArea(QSize(952, 514), QSize(500, 200))}
    , shiftGrids{new ui::DbGrid(shiftTabs[0]), new ui::DbGrid(shiftTabs[1]), new ui::DbGrid(shiftTabs[2])}
    , rebuildButton(ui::placedButton(QStringLiteral("rebuildButton"), QStringLiteral("Перестроить"),
                                     shiftTabs[0], {4, 484, 97, 25}))
    , progressBar(new QProgressBar(shiftTabs[0]))
    , exportButton(ui::placedButton(QStringLiteral("exportButton"), QStringLiteral("Excel"), shiftTabs[0],
                                    {420, 484, 110, 25}))
    , printButton(
          ui::placedButton(QStringLiteral("printButton"), QStringLiteral("Печать"), this, {8, 546, 85, 25}))
    , monthBox(new QComboBox(this))
    , yearBox(new QComboBox(this))
    , refreshButton(ui::placedButton(QStringLiteral("refreshButton"), QStringLiteral("Обновить"), this,
                                     {330, 546, 85, 25}))
    , exitButton(
          ui::placedButton(QStringLiteral("exitButton"), QStringLiteral("Выход"), this, {865, 546, 85, 25}))
    , timesheets_(timesheets)
    , layout_(timesheets.monthSummary())
    , choice_(monthBox, yearBox)
    , closedTitle_(this, QStringLiteral("Табель по времени"),
                   [&timesheets](const Month& month) { return timesheets.closedMonth(month); }) {
    setObjectName(QStringLiteral("shiftTimesheet"));
    setWindowTitle(QStringLiteral("Табель по времени"));
    buildClientArea();

    // Each grid shows the list of its shift.
    for (int shift = 1; shift <= 3; ++shift)
        shiftGrids[shift - 1]->bind(shiftList(shift), timesheetColumns());
    colourDayColumns();
    fitToGrids();
    ui::handleEnter(this, {nullptr, [this] { return shiftGrids[tabs->currentIndex()]; }});

    choice_.onChange([this] { showMonth(); });
    ui::on(rebuildButton, &QPushButton::clicked, this, &ShiftTimesheetWindow::rebuildMonth);
    ui::on(exportButton, &QPushButton::clicked, this, &ShiftTimesheetWindow::exportMonth);
    ui::on(refreshButton, &QPushButton::clicked, this, &ShiftTimesheetWindow::refresh);
    ui::on(printButton, &QPushButton::clicked, this, &ShiftTimesheetWindow::print);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The client area of 958 x 577 as drawn. On a smaller screen the grids give up the room (their
// columns scroll) and "Выход" keeps to the right edge; below the least size the area scrolls.
void ShiftTimesheetWindow::buildClientArea() {
    client_ = new ui::AnchoredArea(QSize(958, 577), QSize(520, 300));
    client_->setObjectName(QStringLiteral("clientArea"));
    tabs->setObjectName(QStringLiteral("tabs"));
    client_->place(tabs, {0, 0, 958, 540}, ui::StretchBoth);
    for (int i = 0; i < 3; ++i) {
        shiftTabs[i]->setObjectName(QStringLiteral("shift%1Tab").arg(i + 1));
        tabs->addTab(shiftTabs[i], QStringLiteral("Смена №%1").arg(i + 1));
        ui::DbGrid* grid = shiftGrids[i];
        grid->setObjectName(QStringLiteral("shift%1Grid").arg(i + 1));
        // Installed before the grid is bound, so that the binding sets the widths on it.
        grid->setHorizontalHeader(new ColouredTitles(grid));
        grid->verticalHeader()->hide(); // no row indicator
        shiftTabs[i]->place(grid, {0, 0, 952, i == 0 ? 478 : 512}, ui::StretchBoth);
        grid->setCellStyle(
            [this, grid](int row, int column, ui::CellStyle& style) { paintCell(grid, row, column, style); });
    }
    tabs->setCurrentIndex(0);
    for (QPushButton* tabButton : {rebuildButton, exportButton})
        shiftTabs[0]->place(tabButton, tabButton->geometry(), ui::AnchorBottom);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    shiftTabs[0]->place(progressBar, {108, 486, 300, 21}, ui::AnchorBottom);
    progressBar->setMinimum(1);
    progressBar->setValue(1);
    progressBar->hide();

    monthBox->setObjectName(QStringLiteral("monthBox"));
    client_->place(monthBox, {110, 548, 110, 22}, ui::AnchorBottom);
    yearBox->setObjectName(QStringLiteral("yearBox"));
    client_->place(yearBox, {228, 548, 80, 22}, ui::AnchorBottom);
    for (QPushButton* bottom : {printButton, refreshButton})
        client_->place(bottom, bottom->geometry(), ui::AnchorBottom);
    client_->place(exitButton, exitButton->geometry(), ui::AnchorRight | ui::AnchorBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::scrolling(client_, this));
}

// The window is as wide as the month needs in the grids' font (day columns and titles may be wider
// than designed), so that the whole month stays in view where the screen has room; "Выход" stays at
// the right edge.
void ShiftTimesheetWindow::fitToGrids() {
    const int extra = std::max(0, shiftGrids[0]->contentWidth() - shiftGrids[0]->width());
    if (extra > 0) client_->growDesign(extra);
}

ColouredTitles* ShiftTimesheetWindow::titles(ui::DbGrid* grid) const {
    return static_cast<ColouredTitles*>(grid->horizontalHeader());
}

void ShiftTimesheetWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) exportButton->setText(QStringLiteral("Excel"));
}

int ShiftTimesheetWindow::openOn(const QDate& day) {
    choice_.offerAndSelect(timesheets_.tableYears(), day);
    showMonth();
    const int result = ui::showModal(this);
    closeLists();
    return result;
}

// A month chosen: the three lists are read for it and the day columns coloured.
void ShiftTimesheetWindow::showMonth() {
    colourDayColumns();
    timesheets_.readShiftTimesheets(choice_.month());
    closedTitle_.show(choice_.month(), true);
}

void ShiftTimesheetWindow::colourDayColumns() {
    const Month month = choice_.month();
    for (int d = 1; d <= 31; ++d)
        dayKinds_[d - 1] = dayKind(month, d);
    for (ui::DbGrid* grid : shiftGrids) {
        for (int d = 1; d <= 31; ++d)
            titles(grid)->setTitleColour(kFirstDayColumn + d - 1, dayTitleColour(dayKinds_[d - 1]));
        grid->viewport()->update();
    }
}

// The three tabs are read together: when one read fails, each keeps its last figures, not current.
void ShiftTimesheetWindow::openLists() {
    timesheets_.rereadShiftTimesheets();
}

void ShiftTimesheetWindow::closeLists() {
    timesheets_.closeShiftTimesheets();
}

void ShiftTimesheetWindow::refresh() {
    openLists();
    closedTitle_.show(choice_.month(), true);
}

// Day cells: empty days silver, full days bold, longer days bold on pale green, weekends red, days
// after the month's end invisible; the row total bold on light blue. The cell drawn as selected keeps
// the selection's colours.
void ShiftTimesheetWindow::paintCell(ui::DbGrid* grid, int row, int column, ui::CellStyle& style) const {
    if (column == kTotalColumn) {
        style.font.setBold(true);
        style.background = kTotalBlue;
        return;
    }
    if (column < kFirstDayColumn || column >= kFirstDayColumn + 31) return;
    const QModelIndex current = grid->currentIndex();
    if (current.row() == row && current.column() == column) return;
    const DayKind kind = dayKinds_[column - kFirstDayColumn];
    const QPalette& palette = grid->palette();
    if (kind == DayKind::PastEnd) {
        style.text = palette.color(QPalette::Base);
        return;
    }
    const bool weekend = kind == DayKind::Weekend;
    if (weekend) style.text = kWeekendRed;
    const int hours = grid->datasetModel()->rawValue(row, column).toInt();
    if (hours == 0) {
        if (!weekend) style.text = kSilver;
    } else if (hours == kFullDay) {
        style.font.setBold(true);
        if (!weekend) style.text = palette.color(QPalette::Text);
    } else if (hours > kFullDay) {
        style.font.setBold(true);
        style.background = kLongDayGreen;
    }
}

// The shift rows of the month are rebuilt from the journal; the progress bar advances by day. A
// failure leaves the month as it was, and the lists are read again either way.
void ShiftTimesheetWindow::rebuildMonth() {
    const Month month = choice_.month();
    closeLists();
    progressBar->show();
    progressBar->setMaximum(month.days());
    progressBar->setValue(1);
    try {
        timesheets_.rebuildShiftRows(month, [this](int day) { progressBar->setValue(day); });
    } catch (...) {
        progressBar->hide();
        openLists();
        throw;
    }
    openLists();
    progressBar->hide();
}

data::Dataset& ShiftTimesheetWindow::openMonthSummary() {
    return timesheets_.readMonthSummary(choice_.month());
}

// The print preview of the month's summary over all rows of the month.
void ShiftTimesheetWindow::print() {
    data::Dataset& summary = openMonthSummary();
    report::Report& report = layout_.report;
    const QString month = monthCaption();
    const QString note = closedTitle_.note();
    report.item(QStringLiteral("monthLabel"))
        .setText(month + QStringLiteral(" г.") + (note.isEmpty() ? QString() : QStringLiteral("   ") + note));
    report.setTitle(shiftTimesheetTitle(month) + QStringLiteral(" г."));
    report.setFileName(shiftTimesheetTitle(month));
    report.preview();
    summary.close();
}

// The month's summary into a new workbook: the month, the titles, then one row per worker with his
// day hours and their total; the caption of the export button counts the rows written.
void ShiftTimesheetWindow::exportMonth() {
    data::Dataset& summary = openMonthSummary();
    if (ExcelOpen(QString()) == -1) {
        summary.close();
        return;
    }
    ExcelSetVisible(false);
    ExcelNameWorkbook(shiftTimesheetTitle(monthCaption()));
    const QString suffix = QStringLiteral(" из %1)").arg(summary.recordCount());
    exportButton->setText(QStringLiteral("Excel (0") + suffix);
    ExcelWriteCell(1, 1, 1, monthCaption(), true, true, true);
    ExcelWriteCell(1, 1, 2, QStringLiteral("Фамилия И.О."), true, true, true);
    for (int d = 1; d <= 31; ++d)
        ExcelWriteCell(1, d + 1, 2, QString::number(d), false, true, true);
    ExcelWriteCell(1, 33, 2, QStringLiteral("Итого"), true, true, true);
    int written = 0;
    for (summary.first(); !summary.eof(); summary.next()) {
        const int row = 3 + written;
        ExcelWriteCell(1, 1, row, summary.fieldByName(QStringLiteral("fio")).asString(), true, true, false);
        qint64 total = 0;
        for (int d = 1; d <= 31; ++d) {
            const data::Field day = summary.fieldByName(QStringLiteral("sd%1").arg(d));
            ExcelWriteCell(1, d + 1, row, day.asString(), false, true, false);
            total += day.asLargeInt();
        }
        ExcelWriteCell(1, 33, row, QString::number(total), false, true, false);
        ++written;
        exportButton->setText(QStringLiteral("Excel (%1").arg(written) + suffix);
        // The caption is repainted; clicks wait until the export is done, so that nothing reopens the
        // summary under it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ExcelSetVisible(true);
    summary.close();
}

QString ShiftTimesheetWindow::monthCaption() const {
    return choice_.monthName() + QLatin1Char(' ') + choice_.yearText();
}

} // namespace timesheets
