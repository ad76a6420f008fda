#include "timesheets/PayTimesheetWindow.h"

#include "domain/MonthStore.h"
#include "reports/PayStatementWindow.h"
#include "ui/Clock.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"
#include "ui/Placed.h"
#include "ui/ScreenFit.h"
#include "workbook/Excel.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace timesheets {

namespace {

constexpr int kFirstDayColumn = 2; // grid column of day 1
constexpr int kMoneyColumn = 33;   // f_price
constexpr int kHoursColumn = 34;   // i_time
constexpr int kPerHourColumn = 35; // average_price
constexpr int kDefaultWidth = 208;
constexpr int kDayWidth = 20;        // the design's width of a day column
constexpr int kNarrowestNames = 150; // column 0 gives way to wide numbers down to this
const QColor kMoneyBlue(225, 228, 255);
const QString kMoney = data::kMoneyMask;
// The month's total a value of the status panel is made wide enough for at least.
const QString kWidestTotal = data::money(999999999.99);

// What each mode shows: caption, view, column 0 width, whether the day/night column and the
// per-hour column are visible.
struct ModeLook {
    PayTimesheetWindow::Mode mode;
    const char16_t* caption;
    int width;
    bool dayOrNight;
    bool perHour;
};

constexpr std::array<ModeLook, 4> kModes{{
    {PayTimesheetWindow::Mode::Piecework, u"Табель сделка (27)", 238, false, true},
    {PayTimesheetWindow::Mode::Housekeeping, u"Табель хоз. работы (27)", 208, true, true},
    {PayTimesheetWindow::Mode::AveragePiecework, u"Табель ср. сдельная (27)", 208, true, true},
    {PayTimesheetWindow::Mode::General, u"Общий табель (27)", 304, false, false},
}};

const ModeLook& lookOf(PayTimesheetWindow::Mode mode) {
    for (const ModeLook& look : kModes)
        if (look.mode == mode) return look;
    return kModes.front();
}

// What an exported workbook of the mode holds, the first part of its name.
QString workbookTitle(PayTimesheetWindow::Mode mode) {
    switch (mode) {
    case PayTimesheetWindow::Mode::Housekeeping:
        return QStringLiteral("Табель хоз. работы");
    case PayTimesheetWindow::Mode::AveragePiecework:
        return QStringLiteral("Табель ср. сдельная");
    case PayTimesheetWindow::Mode::General:
        return QStringLiteral("Общий табель");
    default:
        return QStringLiteral("Табель сделка");
    }
}

QVector<data::GridColumn> payColumns() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    QVector<data::GridColumn> columns{{QStringLiteral("fio"), QStringLiteral("Фамилия И. О."), kDefaultWidth},
                                      {QStringLiteral("s_night"), QStringLiteral(" "), 30}};
    columns.last().widest = QStringLiteral("ноч.");
    for (int d = 1; d <= 31; ++d) {
        columns.append({QStringLiteral("d%1").arg(d), QString::number(d), kDayWidth, Qt::AlignCenter});
        columns.last().widest = kWidestDay;
    }
    // Money with two decimals and digit groups, wide enough for a worker's month and for his earnings
    // per hour (wider ones widen the column as they come).
    columns.append({QStringLiteral("f_price"), QStringLiteral("Итого (р.)"), 66, left, true, kMoney});
    columns.last().widest = data::money(9999999.99);
    columns.append({QStringLiteral("i_time"), QStringLiteral("Итого (ч.)"), 66, Qt::AlignCenter});
    columns.append(
        {QStringLiteral("average_price"), QStringLiteral("Час (р.)"), 66, Qt::AlignCenter, true, kMoney});
    columns.last().widest = data::money(99999.99);
    return columns;
}

// A bold caption or total of the status panel; placeTotals() places it.
QLabel* label(const QString& name, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

// The month's sum of the one row of a total ("" when it has none); a sum not read again after a failed
// read says so.
QString totalOf(const data::Dataset& total) {
    const QString sum = total.isEmpty() ? QString() : data::displayText(total.currentValue(0), kMoney);
    return total.stale() ? sum + QStringLiteral(" (не обновлено)") : sum;
}

} // namespace

PayTimesheetWindow::PayTimesheetWindow(domain::TimesheetStore& timesheets, const domain::MonthStore& month,
                                       QWidget* parent)
    : QDialog(parent)
    , grid(new ui::DbGrid(this))
    , statusPanel(new ui::AnchoredArea(QSize(1127, 29), QSize(890, 29)))
    , monthBox(new QComboBox(statusPanel))
    , yearBox(new QComboBox(statusPanel))
    , averagePieceworkCaption(
          label(QStringLiteral("averagePieceworkCaption"), QStringLiteral("Ср. сдел.:"), statusPanel))
    , averagePieceworkTotal(label(QStringLiteral("averagePieceworkTotal"), QString(), statusPanel))
    , housekeepingCaption(
          label(QStringLiteral("housekeepingCaption"), QStringLiteral("Хоз. работы:"), statusPanel))
    , housekeepingTotal(label(QStringLiteral("housekeepingTotal"), QString(), statusPanel))
    , pieceworkCaption(label(QStringLiteral("pieceworkCaption"), QStringLiteral("Сделка:"), statusPanel))
    , pieceworkTotal(label(QStringLiteral("pieceworkTotal"), QString(), statusPanel))
    , allCaption(label(QStringLiteral("allCaption"), QStringLiteral("Итого:"), statusPanel))
    , allTotal(label(QStringLiteral("allTotal"), QString(), statusPanel))
    , buttonPanel(new ui::AnchoredArea(QSize(1127, 41), QSize(890, 41)))
    , exportButton(ui::placedButton(QStringLiteral("exportButton"), QStringLiteral("Excel"), buttonPanel,
                                    {8, 8, 130, 25}))
    , refreshButton(ui::placedButton(QStringLiteral("refreshButton"), QStringLiteral("Обновить"), buttonPanel,
                                     {146, 8, 85, 25}))
    , rebuildButton(ui::placedButton(QStringLiteral("rebuildButton"), QStringLiteral("Перестроить"),
                                     buttonPanel, {239, 8, 97, 25}))
    , progressBar(new QProgressBar(buttonPanel))
    , exitButton(ui::placedButton(QStringLiteral("exitButton"), QStringLiteral("Выход"), buttonPanel,
                                  {1034, 8, 85, 25}))
    , timesheets_(timesheets)
    , month_(month)
    , choice_(monthBox, yearBox)
    , closedTitle_(this, QString(),
                   [&timesheets](const Month& month) { return timesheets.closedMonth(month); })
    , columns_(payColumns()) {
    setObjectName(QStringLiteral("payTimesheet"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    buildClientArea();

    grid->bind(current(), columns_);
    fitToGrid();
    placeTotals();
    ui::handleEnter(this, {nullptr, [this] { return grid; }});
    choice_.onChange([this] { showMonth(); });
    ui::on(exportButton, &QPushButton::clicked, this, &PayTimesheetWindow::exportView);
    ui::on(rebuildButton, &QPushButton::clicked, this, &PayTimesheetWindow::rebuildMonth);
    ui::on(refreshButton, &QPushButton::clicked, this, &PayTimesheetWindow::refresh);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    statementButton = new QPushButton(QStringLiteral("Расчётный листок"));
    statementButton->setObjectName(QStringLiteral("statementButton"));
    buttonPanel->place(statementButton, {870, 8, 150, 25}, ui::AnchorRight);
    ui::on(statementButton, &QPushButton::clicked, this, &PayTimesheetWindow::previewWorkerStatement);
}

// The client area of 1127 x 617 as drawn: the grid, the status panel below it, the buttons at the
// bottom. On a smaller screen the grid gives up the room (its columns scroll), the totals, "Расчётный
// листок" and "Выход" keep to the right edge, and below the least size the area scrolls.
void PayTimesheetWindow::buildClientArea() {
    client_ = new ui::AnchoredArea(QSize(1127, 617), QSize(890, 300));
    client_->setObjectName(QStringLiteral("clientArea"));
    grid->setObjectName(QStringLiteral("payGrid"));
    // Installed before the grid is bound, so that the binding sets the widths on it.
    grid->setHorizontalHeader(new ColouredTitles(grid));
    grid->verticalHeader()->hide(); // no row indicator
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    client_->place(grid, {0, 0, 1127, 547}, ui::StretchBoth);
    grid->setCellStyle([this](int row, int column, ui::CellStyle& style) { paintCell(row, column, style); });

    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    client_->place(statusPanel, {0, 547, 1127, 29}, ui::StretchWidth | ui::AnchorBottom);
    monthBox->setObjectName(QStringLiteral("monthBox"));
    statusPanel->place(monthBox, {4, 3, 110, 22});
    yearBox->setObjectName(QStringLiteral("yearBox"));
    statusPanel->place(yearBox, {120, 3, 80, 22});

    buttonPanel->setObjectName(QStringLiteral("buttonPanel"));
    client_->place(buttonPanel, {0, 576, 1127, 41}, ui::StretchWidth | ui::AnchorBottom);
    for (QPushButton* left : {exportButton, refreshButton, rebuildButton})
        buttonPanel->place(left, left->geometry());
    buttonPanel->place(exitButton, exitButton->geometry(), ui::AnchorRight);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    buttonPanel->place(progressBar, {344, 10, 400, 21}, ui::StretchWidth);
    progressBar->setMinimum(1);
    progressBar->setValue(1);
    progressBar->hide();
    exitButton->setShortcut(Qt::Key_Escape);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::scrolling(client_, this));
}

// The window is as wide as the widest mode needs in the grid's font (day columns and titles may be
// wider than designed), so that the whole month stays in view where the screen has room; "Выход"
// stays at the right edge.
void PayTimesheetWindow::fitToGrid() {
    int widest = 0;
    for (const ModeLook& look : kModes) {
        int width = look.width;
        for (int column = 1; column < columns_.size(); ++column) {
            if ((column == 1 && !look.dayOrNight) || (column == kPerHourColumn && !look.perHour)) continue;
            width += std::max(columns_[column].width, grid->fittedWidth(column));
        }
        widest = std::max(widest, width);
    }
    const int designedGrid = client_->designedSize().width();
    const int extra = std::max(0, widest + 2 * grid->frameWidth() +
                                      grid->verticalScrollBar()->sizeHint().width() - designedGrid);
    if (extra > 0) client_->growDesign(extra);
}

// The month's totals stand at the right of the status panel, "Итого:" rightmost, each value as wide as
// a plant's month in hundreds of millions ("999 999 999.99") or its own text when that is wider, each
// caption as wide as its text: no total is ever cut. The month and year boxes keep the left end.
void PayTimesheetWindow::placeTotals() {
    const QFontMetrics metrics(allTotal->font());
    int right = statusPanel->designedSize().width() - 4;
    for (const auto& [caption, value] :
         {std::pair{allCaption, allTotal}, std::pair{pieceworkCaption, pieceworkTotal},
          std::pair{housekeepingCaption, housekeepingTotal},
          std::pair{averagePieceworkCaption, averagePieceworkTotal}}) {
        const int valueWidth =
            std::max(metrics.horizontalAdvance(kWidestTotal), metrics.horizontalAdvance(value->text())) + 4;
        const int height = std::max(17, metrics.height());
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QRect valueAt(right - valueWidth, (statusPanel->designedSize().height() - height) / 2,
                            valueWidth, height);
        statusPanel->place(value, valueAt, ui::AnchorRight);
        const int captionWidth = metrics.horizontalAdvance(caption->text()) + 4;
        statusPanel->place(caption, {valueAt.x() - captionWidth, valueAt.y(), captionWidth, height},
                           ui::AnchorRight);
        right = valueAt.x() - captionWidth - 12;
    }
}

ColouredTitles* PayTimesheetWindow::titles() const {
    return static_cast<ColouredTitles*>(grid->horizontalHeader());
}

void PayTimesheetWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // The grid shows the view of the mode.
    if (grid->dataset() != &current()) grid->bind(current(), columns_);
}

void PayTimesheetWindow::setMode(Mode mode) {
    const ModeLook& look = lookOf(mode);
    modeWidth_ = look.width;
    columns_[0].width = look.width;
    columns_[1].visible = look.dayOrNight;
    columns_[kPerHourColumn].visible = look.perHour;
    mode_ = look.mode;
    closedTitle_.setCaption(QString::fromUtf16(look.caption));
    showColumns();
}

void PayTimesheetWindow::showColumns() {
    if (grid->dataset() == &current()) {
        grid->datasetModel()->setColumns(columns_);
        grid->applyColumns();
    } else {
        grid->bind(current(), columns_);
    }
}

int PayTimesheetWindow::open(Mode mode) {
    setMode(mode);
    // The years the table holds rows of, the current one always among them.
    const QDate today = ui::Clock::today();
    choice_.setYears(offeredYears(timesheets_.payYears(), today));
    choice_.select(today);
    showMonth();
    const int result = ui::showModal(this);
    putBack();
    return result;
}

// The columns go back to their defaults, the view and the year list are closed.
void PayTimesheetWindow::putBack() {
    exportButton->setText(QStringLiteral("Excel"));
    columns_[0].width = kDefaultWidth;
    columns_[1].visible = true;
    columns_[kPerHourColumn].visible = true;
    showColumns();
    current().close();
}

// A month chosen: the view and the totals are read for it, the day columns coloured and the days
// after the month's end hidden, each widening column 0 from the mode's width.
void PayTimesheetWindow::showMonth() {
    const Month month = choice_.month();
    // The view and its totals are read together: when a read fails, each keeps its last figures,
    // marked as not current, and the month's days are shown all the same.
    try {
        timesheets_.readPayMonth(mode_, month);
        closedTitle_.show(month, true);
    } catch (...) {
        showTotalsAndDays(month);
        throw;
    }
    showTotalsAndDays(month);
}

void PayTimesheetWindow::showTotalsAndDays(const Month& month) {
    using Total = domain::TimesheetStore::PayTotal;
    allTotal->setText(totalOf(timesheets_.payTotal(Total::All)));
    pieceworkTotal->setText(totalOf(timesheets_.payTotal(Total::Journal)));
    housekeepingTotal->setText(totalOf(timesheets_.payTotal(Total::Housekeeping)));
    averagePieceworkTotal->setText(totalOf(timesheets_.payTotal(Total::AveragePiecework)));
    placeTotals();

    int hidden = 0;
    for (int d = 1; d <= 31; ++d) {
        dayKinds_[d - 1] = dayKind(month, d);
        const bool past = dayKinds_[d - 1] == DayKind::PastEnd;
        columns_[kFirstDayColumn + d - 1].visible = !past;
        hidden += past ? 1 : 0;
        titles()->setTitleColour(kFirstDayColumn + d - 1,
                                 dayKinds_[d - 1] == DayKind::Weekend ? kWeekendRed : QColor());
    }
    // Column 0 takes the room of the hidden days, as wide as the grid draws a day.
    const int dayWidth = std::max(kDayWidth, grid->fittedWidth(kFirstDayColumn));
    columns_[0].width = modeWidth_ + dayWidth * hidden;
    showColumns();
    // Numbers wider than designed widen their columns; the names give way, so the month stays in view.
    // Before the window is first shown the grid has its designed width, not yet its laid-out one.
    const int room = grid->isVisible() ? grid->width() : client_->designedSize().width();
    if (const int over = grid->contentWidth() - room; over > 0) {
        columns_[0].width = std::max(kNarrowestNames, columns_[0].width - over);
        showColumns();
    }
    grid->viewport()->update();
}

void PayTimesheetWindow::previewWorkerStatement() {
    data::Dataset& rows = current();
    if (!rows.active() || rows.isEmpty()) return;
    reports::previewStatements(month_, month(), rows.fieldByName(QStringLiteral("id")).asInteger());
}

void PayTimesheetWindow::refresh() {
    current().close();
    current().open();
    closedTitle_.show(choice_.month(), true);
}

void PayTimesheetWindow::paintCell(int, int column, ui::CellStyle& style) const {
    if (column >= kMoneyColumn) {
        style.font.setBold(true);
        style.background = kMoneyBlue;
        return;
    }
    if (column >= kFirstDayColumn && dayKinds_[column - kFirstDayColumn] == DayKind::Weekend)
        style.text = kWeekendRed;
}

void PayTimesheetWindow::allowRebuild(bool allowed) {
    mayRebuild_ = allowed;
    rebuildButton->setEnabled(allowed);
}

// The extra-work rows of the month are rebuilt from the extra-work records; the progress bar
// advances by day. A failure leaves the month as it was, and the view is read again either way.
void PayTimesheetWindow::rebuildMonth() {
    if (!mayRebuild_) return;
    const Month month = choice_.month();
    current().close();
    progressBar->setMaximum(month.days());
    progressBar->setValue(1);
    progressBar->show();
    try {
        timesheets_.rebuildExtraWorkRows(month, [this](int day) { progressBar->setValue(day); });
    } catch (...) {
        progressBar->hide();
        current().open();
        throw;
    }
    current().open();
    progressBar->hide();
}

// The view on screen into a new workbook: the month, the titles, then a row per worker; the caption
// of the export button counts the rows written. The export owns its workbook handle.
void PayTimesheetWindow::exportView() {
    data::Dataset& view = current();
    const int remembered = view.recNo();
    grid->setUpdatesEnabled(false);
    ExcelHandle excel;
    if (ExcelOpen(excel, QString()) == -1) {
        grid->setUpdatesEnabled(true);
        return;
    }
    ExcelSetVisible(excel, false);
    ExcelNameWorkbook(excel, workbookTitle(mode_) + QStringLiteral(" — ") + choice_.monthName() +
                                 QLatin1Char(' ') + choice_.yearText());
    const bool dayOrNight = mode_ != Mode::Piecework && mode_ != Mode::General;
    const bool perHour = mode_ != Mode::General;
    const QString suffix = QStringLiteral(" из %1)").arg(view.recordCount());
    exportButton->setText(QStringLiteral("Excel (0") + suffix);

    const auto cell = [&excel](int column, int row, const QString& value, bool asText, bool bold) {
        ExcelWriteCell(excel, 1, column, row, value, asText, true, bold);
    };
    cell(1, 1, choice_.monthName() + QLatin1Char(' ') + choice_.yearText(), true, true);
    cell(1, 2, QStringLiteral("Фамилия И.О."), true, true);
    for (int d = 1; d <= 31; ++d)
        cell(d + 2, 2, QString::number(d), false, true);
    cell(35, 2, QStringLiteral("Итого (р.)"), true, true);
    cell(34, 2, QStringLiteral("Итого (ч.)"), true, true);
    if (perHour) cell(36, 2, QStringLiteral("Час (р.)"), true, true);

    int written = 0;
    {
        // The grid follows the view again once the export is done.
        const QSignalBlocker quiet(view);
        for (view.first(); !view.eof(); view.next()) {
            const int row = 3 + written;
            cell(1, row, view.fieldByName(QStringLiteral("fio")).asString(), true, false);
            if (dayOrNight) cell(2, row, view.fieldByName(QStringLiteral("s_night")).asString(), true, false);
            for (int d = 1; d <= 31; ++d)
                cell(d + 2, row, view.fieldByName(QStringLiteral("d%1").arg(d)).asString(), false, false);
            cell(34, row, view.fieldByName(QStringLiteral("i_time")).asString(), false, false);
            ExcelWriteMoney(excel, 1, 35, row, view.fieldByName(QStringLiteral("f_price")).asString(), true,
                            false);
            if (perHour)
                ExcelWriteMoney(excel, 1, 36, row,
                                view.fieldByName(QStringLiteral("average_price")).asString(), true, false);
            ++written;
            exportButton->setText(QStringLiteral("Excel (%1").arg(written) + suffix);
            // The caption is repainted; clicks wait until the export is done, so that nothing reopens
            // the view under it.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    ExcelSetVisible(excel, true);
    view.setRecNo(remembered);
    grid->setUpdatesEnabled(true);
    grid->syncToDataset();
}

} // namespace timesheets
