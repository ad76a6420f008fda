#include "timesheets/ShiftTimesheetWindow.h"

#include "data/Dataset.h"
#include "data/Sql.h"
#include "domain/TimesheetStore.h"
#include "reports/workbook/Excel.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "timesheets/ShiftTimesheetLayout.h"
#include "ui/EnterKeys.h"
#include "ui/Placed.h"

#include <QApplication>
#include <QHeaderView>
#include <QShowEvent>

namespace timesheets {

namespace {

// The 31-term day sum over four lines, broken after the days 10, 20 and 30; before is written ahead
// of the first line and after behind the last.
QStringList daySum(const QString& before, const QString& after) {
    QStringList lines;
    QString line = before;
    for (int d = 1; d <= 31; ++d) {
        line += QStringLiteral("coalesce(d%1,0)").arg(d);
        if (d < 31) line += QLatin1Char('+');
        if (d % 10 == 0) {
            lines << line;
            line.clear();
        }
    }
    lines << line + after;
    return lines;
}

} // namespace

QStringList shiftTimesheetStatement(int shift) {
    QStringList lines{QStringLiteral("select person.s_caption fio, ")};
    lines << daySum(QStringLiteral("("), QStringLiteral(") as summ, "));
    lines << daySum(QStringLiteral("case when ("), QStringLiteral(")=0 then 0 else"));
    lines << daySum(QStringLiteral("(sum(s.cena*(kol_vo-brak))/("),
                    QStringLiteral(")) end ::numeric(10,2) as average_price, "
                                   "sum(s.cena*(kol_vo-brak))::numeric(10,2) as cena_all,"));
    lines << QStringLiteral("h_tabel.*")
          << QStringLiteral("from accounts_dep.h_tabel, cmn_contractor.person, accounts_dep.smena s where ")
          << QStringLiteral(
                 "h_tabel.w_id=%1 and h_tabel.smena=%2 and month=:mnth and s.w_id = h_tabel.w_id and")
                 .arg(data::sql::workerNumber(QStringLiteral("person.s_code")))
                 .arg(shift)
          << QStringLiteral("h_tabel.year=:yea and s.data >=:date1 and s.data <:date2")
          << QStringLiteral("group by person.s_caption,h_tabel.w_id,h_tabel.month,h_tabel.year,h_tabel.smena,"
                            "h_tabel.id ")
          << QStringLiteral("order by fio");
    return lines;
}

} // namespace timesheets

namespace {

using timesheets::DayKind;

constexpr int kFirstDayColumn = 1; // grid column of day 1; fio is column 0
constexpr int kTotalColumn = 32;   // summ
constexpr int kFullDay = 8;

QVector<data::GridColumn> timesheetColumns() {
    QVector<data::GridColumn> columns{{QStringLiteral("fio"), QStringLiteral("Фамилия И. О."), 208}};
    for (int d = 1; d <= 31; ++d) {
        columns.append({QStringLiteral("d%1").arg(d), QString::number(d), 20, Qt::AlignCenter});
        columns.last().widest = timesheets::kWidestDay;
    }
    columns.append({QStringLiteral("summ"), QStringLiteral("Итого"), 47, Qt::AlignCenter});
    return columns;
}

} // namespace

ShiftTimesheetWindow::ShiftTimesheetWindow(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , PageControl1(new QTabWidget(this))
    , TabSheet1(new QWidget)
    , TabSheet2(new QWidget)
    , TabSheet3(new QWidget)
    , DBGrid1(new ui::DbGrid(TabSheet1))
    , DBGrid2(new ui::DbGrid(TabSheet2))
    , DBGrid3(new ui::DbGrid(TabSheet3))
    , Button1(ui::placedButton(QStringLiteral("Button1"), QStringLiteral("Перестроить"), TabSheet1,
                               {4, 484, 97, 25}))
    , PB(new QProgressBar(TabSheet1))
    , Button2(ui::placedButton(QStringLiteral("Button2"), QStringLiteral("Excel"), TabSheet1,
                               {420, 484, 110, 25}))
    , Button6(ui::placedButton(QStringLiteral("Button6"), QStringLiteral("Печать"), this, {8, 546, 85, 25}))
    , ComboBox1(new QComboBox(this))
    , ComboBox2(new QComboBox(this))
    , Button5(
          ui::placedButton(QStringLiteral("Button5"), QStringLiteral("Обновить"), this, {330, 546, 85, 25}))
    , Button4(ui::placedButton(QStringLiteral("Button4"), QStringLiteral("Выход"), this, {865, 546, 85, 25}))
    , forms_(forms)
    , choice_(ComboBox1, ComboBox2) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Табель по времени"));
    setFixedSize(958, 577);
    buildClientArea();

    // The shift lists of the data module get their statements here; each grid shows one.
    for (int i = 0; i < 3; ++i) {
        data::Query& list = *lists()[i];
        list.clear();
        for (const QString& line : timesheets::shiftTimesheetStatement(i + 1))
            list.add(line);
        grids()[i]->bind(list, timesheetColumns());
    }
    colourDayColumns();
    fitToGrids();
    ui::handleEnter(this, {nullptr, [this] { return grids()[PageControl1->currentIndex()]; }});

    choice_.onChange([this] { ComboBox1Change(); });
    connect(Button1, &QPushButton::clicked, this, &ShiftTimesheetWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ShiftTimesheetWindow::Button2Click);
    connect(Button5, &QPushButton::clicked, this, &ShiftTimesheetWindow::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &ShiftTimesheetWindow::Button6Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void ShiftTimesheetWindow::buildClientArea() {
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, 958, 540);
    const std::array<QWidget*, 3> sheets{TabSheet1, TabSheet2, TabSheet3};
    for (int i = 0; i < 3; ++i) {
        sheets[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(sheets[i], QStringLiteral("Смена №%1").arg(i + 1));
        ui::DbGrid* grid = grids()[i];
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        // Installed before the grid is bound, so that the binding sets the widths on it.
        grid->setHorizontalHeader(new timesheets::ColouredTitles(grid));
        grid->verticalHeader()->hide(); // no row indicator
        grid->setGeometry(0, 0, 952, i == 0 ? 478 : 512);
        grid->setCellStyle([this, grid](int row, int column, ui::CellStyle& style) {
            DBGrid1DrawColumnCell(grid, row, column, style);
        });
    }
    PageControl1->setCurrentIndex(0);

    PB->setObjectName(QStringLiteral("PB"));
    PB->setGeometry(108, 486, 300, 21);
    PB->setMinimum(1);
    PB->setValue(1);
    PB->hide();

    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(110, 548, 110, 22);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(228, 548, 80, 22);
}

// The window is as wide as the month needs in the grids' font (day columns and titles may be wider
// than designed), so that the whole month stays in view; "Выход" stays at the right edge.
void ShiftTimesheetWindow::fitToGrids() {
    const int extra = std::max(0, DBGrid1->contentWidth() - DBGrid1->width());
    if (extra == 0) return;
    setFixedSize(width() + extra, height());
    PageControl1->resize(PageControl1->width() + extra, PageControl1->height());
    for (ui::DbGrid* grid : grids())
        grid->resize(grid->width() + extra, grid->height());
    Button4->move(Button4->x() + extra, Button4->y());
}

DataModule& ShiftTimesheetWindow::module() const {
    return forms_.module;
}

std::array<data::Query*, 3> ShiftTimesheetWindow::lists() const {
    return {&module().H_Tabel_1, &module().H_Tabel_2, &module().H_Tabel_3};
}

std::array<ui::DbGrid*, 3> ShiftTimesheetWindow::grids() const {
    return {DBGrid1, DBGrid2, DBGrid3};
}

timesheets::ColouredTitles* ShiftTimesheetWindow::titles(ui::DbGrid* grid) const {
    return static_cast<timesheets::ColouredTitles*>(grid->horizontalHeader());
}

void ShiftTimesheetWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

void ShiftTimesheetWindow::FormActivate() {
    Button2->setText(QStringLiteral("Excel"));
}

int ShiftTimesheetWindow::openFrom(const QDate& day, const std::function<int(QDialog*)>& show) {
    choice_.offerAndSelect(module().connection, day);
    ComboBox1Change();
    const int result = show(this);
    closeLists();
    return result;
}

// A month chosen: the three lists are read for it and the day columns coloured.
void ShiftTimesheetWindow::ComboBox1Change() {
    const timesheets::Month month = choice_.month();
    for (data::Query* list : lists()) {
        list->close();
        list->setParam(QStringLiteral("mnth"), month.month);
        list->setParam(QStringLiteral("yea"), month.year);
        list->setParam(QStringLiteral("date1"), month.firstDayText());
        list->setParam(QStringLiteral("date2"), month.nextFirstDayText());
        list->open();
    }
    colourDayColumns();
}

void ShiftTimesheetWindow::colourDayColumns() {
    const timesheets::Month month = choice_.month();
    for (int d = 1; d <= 31; ++d)
        dayKinds_[d - 1] = timesheets::dayKind(month, d);
    for (ui::DbGrid* grid : grids()) {
        for (int d = 1; d <= 31; ++d)
            titles(grid)->setTitleColour(kFirstDayColumn + d - 1,
                                         timesheets::dayTitleColour(dayKinds_[d - 1]));
        grid->viewport()->update();
    }
}

void ShiftTimesheetWindow::openLists() {
    for (data::Query* list : lists())
        list->open();
}

void ShiftTimesheetWindow::closeLists() {
    for (data::Query* list : lists())
        list->close();
}

void ShiftTimesheetWindow::Button5Click() {
    closeLists();
    openLists();
}

// Day cells: empty days silver, full days bold, longer days bold on pale green, weekends red, days
// after the month's end invisible; the row total bold on light blue. The cell drawn as selected keeps
// the selection's colours.
void ShiftTimesheetWindow::DBGrid1DrawColumnCell(ui::DbGrid* grid, int row, int column,
                                                 ui::CellStyle& style) const {
    if (column == kTotalColumn) {
        style.font.setBold(true);
        style.background = timesheets::kTotalBlue;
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
    if (weekend) style.text = timesheets::kWeekendRed;
    const int hours = grid->datasetModel()->rawValue(row, column).toInt();
    if (hours == 0) {
        if (!weekend) style.text = timesheets::kSilver;
    } else if (hours == kFullDay) {
        style.font.setBold(true);
        if (!weekend) style.text = palette.color(QPalette::Text);
    } else if (hours > kFullDay) {
        style.font.setBold(true);
        style.background = timesheets::kLongDayGreen;
    }
}

// The shift rows of the month are rebuilt from the journal; the progress bar advances by day. A
// failure leaves the month as it was, and the lists are read again either way.
void ShiftTimesheetWindow::Button1Click() {
    const timesheets::Month month = choice_.month();
    closeLists();
    PB->show();
    PB->setMaximum(month.days());
    PB->setValue(1);
    try {
        domain::rebuildMonth(module().connection, domain::shiftRows(), month,
                             [this](int day) { PB->setValue(day); });
    } catch (...) {
        PB->hide();
        openLists();
        throw;
    }
    openLists();
    PB->hide();
}

data::Query& ShiftTimesheetWindow::openMonthSummary() {
    data::Query& summary = forms_.shiftTimesheetLayout->H_Tabel;
    const timesheets::Month month = choice_.month();
    summary.close();
    summary.setParam(QStringLiteral("mnth"), month.month);
    summary.setParam(QStringLiteral("yea"), month.year);
    summary.open();
    return summary;
}

// The print preview of the month's summary over all rows of the month.
void ShiftTimesheetWindow::Button6Click() {
    data::Query& summary = openMonthSummary();
    report::Report& layout = forms_.shiftTimesheetLayout->QuickRep1;
    const QString month = choice_.monthName() + QLatin1Char(' ') + choice_.yearText();
    layout.item(QStringLiteral("QRLabel33")).setText(month + QStringLiteral(" г."));
    layout.setTitle(timesheets::shiftTimesheetTitle(month) + QStringLiteral(" г."));
    layout.setFileName(timesheets::shiftTimesheetTitle(month));
    layout.preview();
    summary.close();
}

// The month's summary into a new workbook: the month, the titles, then one row per worker with his
// day hours and their total; the caption of Button2 counts the rows written.
void ShiftTimesheetWindow::Button2Click() {
    data::Query& summary = openMonthSummary();
    if (ExcelOpen(QString()) == -1) {
        summary.close();
        return;
    }
    ExcelSetVisible(false);
    ExcelNameWorkbook(
        timesheets::shiftTimesheetTitle(choice_.monthName() + QLatin1Char(' ') + choice_.yearText()));
    const QString suffix = QStringLiteral(" из %1)").arg(summary.recordCount());
    Button2->setText(QStringLiteral("Excel (0") + suffix);
    ExcelWriteCell(1, 1, 1, choice_.monthName() + QLatin1Char(' ') + choice_.yearText(), true, true, true);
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
        Button2->setText(QStringLiteral("Excel (%1").arg(written) + suffix);
        // The caption is repainted; clicks wait until the export is done, so that nothing reopens the
        // summary under it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ExcelSetVisible(true);
    summary.close();
}
