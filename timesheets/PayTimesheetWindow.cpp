#include "timesheets/PayTimesheetWindow.h"

#include "domain/TimesheetStore.h"
#include "reports/workbook/Excel.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Clock.h"
#include "ui/EnterKeys.h"
#include "ui/Placed.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>

namespace timesheets {

namespace {

// "sum(h.d1) d1," … "sum(h.d31) d31", one line a day.
QStringList daySums() {
    QStringList lines;
    for (int d = 1; d <= 31; ++d)
        lines << QStringLiteral("\tsum(h.d%1)\td%1\t").arg(d) + (d < 31 ? QStringLiteral(",") : QString());
    return lines;
}

QStringList extraWorkStatement(const QString& kind) {
    QStringList lines{
        QStringLiteral(
            "select p.s_caption fio, p.id,h.i_type, case when h.i_night=0 then 'дн.' else 'ноч.' end as "
            "s_night, h.i_night,"),
        QStringLiteral(
            "(select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date1 and f.d_date>=:d_date2 "
            "and f.id_p=p.id and f.id_o=%1 and f.i_night=h.i_night) i_time,")
            .arg(kind),
        QStringLiteral(
            "(select sum(f.cnt*f.price)::numeric(10,2) from accounts_dep.fatigue f where f.d_date<:d_date3 "
            "and f.d_date>=:d_date4 and f.id_p=p.id and f.id_o=%1 and f.i_night=h.i_night) f_price,")
            .arg(kind),
        QStringLiteral("(select case when coalesce(sum(f.cnt),0)::numeric(10,2)=0 then 0 else "
                       "coalesce(sum((f.cnt*f.price))/sum(f.cnt),0)::numeric(10,2) end "),
        QStringLiteral(
            "from accounts_dep.fatigue f where f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=p.id and "
            "f.id_o=%1 and f.i_night=h.i_night) average_price,")
            .arg(kind)};
    lines << daySums();
    lines << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
          << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=%1 ")
                 .arg(kind)
          << QStringLiteral("group by p.id, p.s_caption, h.i_type, h.i_night")
          << QStringLiteral("order by fio");
    return lines;
}

} // namespace

QStringList payTimesheetStatement(int mode) {
    QStringList lines;
    switch (mode) {
    case Housekeeping:
        return extraWorkStatement(QStringLiteral("7777"));
    case AveragePiecework:
        return extraWorkStatement(QStringLiteral("7778"));
    case General:
        lines << QStringLiteral("select p.s_caption fio, p.id,")
              << QStringLiteral(
                     "coalesce((select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and "
                     "s.data>=:d_date2 and s.w_id=p.id),0)+")
              << QStringLiteral(
                     "coalesce((select sum(f.cnt) from accounts_dep.fatigue f where f.d_date<:d_date7 and "
                     "f.d_date>=:d_date8 and f.id_p=p.id),0) i_time,")
              << QStringLiteral(
                     "coalesce((select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from accounts_dep.smena s "
                     "where s.data<:d_date3 and s.data>=:d_date4 and s.w_id=p.id),0)+ ")
              << QStringLiteral(
                     "coalesce((select sum(f.cnt*f.price)::numeric(10,2)from accounts_dep.fatigue f where "
                     "f.d_date<:d_date5 and f.d_date>=:d_date6 and f.id_p=p.id),0) f_price,");
        lines << daySums();
        lines << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
              << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id")
              << QStringLiteral("group by p.id, p.s_caption") << QStringLiteral("order by fio");
        return lines;
    default:
        lines << QStringLiteral("select p.s_caption fio, p.id,h.i_type,")
              << QStringLiteral("(select sum(s.time) from accounts_dep.smena s where s.data<:d_date1 and "
                                "s.data>=:d_date2 and s.w_id=p.id) i_time,")
              << QStringLiteral(
                     "(select sum((s.kol_vo-s.brak)*s.cena)::numeric(10,2)from accounts_dep.smena s where "
                     "s.data<:d_date3 and s.data>=:d_date4 and s.w_id=p.id) f_price,")
              << QStringLiteral(
                     "(select case when coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else "
                     "coalesce(sum((s.kol_vo-s.brak)*s.cena)/sum(time),0)::numeric(10,2) end from "
                     "accounts_dep.smena s where s.data<:d_date5 and s.data>=:d_date6 and s.w_id=p.id) "
                     "average_price,");
        lines << daySums();
        lines << QStringLiteral("from  cmn_contractor.person p, accounts_dep.h_tabel h")
              << QStringLiteral("where h.year=:i_year and h.month=:i_month and h.w_id=p.id and i_type=0")
              << QStringLiteral("group by p.id, p.s_caption, h.i_type") << QStringLiteral("order by fio");
        return lines;
    }
}

} // namespace timesheets

namespace {

using timesheets::DayKind;

constexpr int kFirstDayColumn = 2; // grid column of day 1
constexpr int kMoneyColumn = 33;   // f_price
constexpr int kHoursColumn = 34;   // i_time
constexpr int kPerHourColumn = 35; // average_price
constexpr int kDefaultWidth = 208;
constexpr int kDayWidth = 20; // the design's width of a day column
const QColor kTotalBlue(225, 228, 255);
const QString kMoney = QStringLiteral("#0.00");

// What each mode shows: caption, view, column 0 width, whether the day/night column and the
// per-hour column are visible.
struct ModeLook {
    int mode;
    const char16_t* caption;
    int width;
    bool dayOrNight;
    bool perHour;
};

constexpr std::array<ModeLook, 4> kModes{{
    {timesheets::Piecework, u"Табель сделка (27)", 238, false, true},
    {timesheets::Housekeeping, u"Табель хоз. работы (27)", 208, true, true},
    {timesheets::AveragePiecework, u"Табель ср. сдельная (27)", 208, true, true},
    {timesheets::General, u"Общий табель (27)", 304, false, false},
}};

const ModeLook& lookOf(int mode) {
    for (const ModeLook& look : kModes)
        if (look.mode == mode) return look;
    return kModes.front();
}

// What an exported workbook of the mode holds, the first part of its name.
QString workbookTitle(int mode) {
    switch (mode) {
    case timesheets::Housekeeping:
        return QStringLiteral("Табель хоз. работы");
    case timesheets::AveragePiecework:
        return QStringLiteral("Табель ср. сдельная");
    case timesheets::General:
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
        columns.last().widest = timesheets::kWidestDay;
    }
    // Money with two decimals, wide enough for a worker's month and for his earnings per hour.
    columns.append({QStringLiteral("f_price"), QStringLiteral("Итого (р.)"), 66, left, true, kMoney});
    columns.last().widest = QStringLiteral("9999999.99");
    columns.append({QStringLiteral("i_time"), QStringLiteral("Итого (ч.)"), 66, Qt::AlignCenter});
    columns.append(
        {QStringLiteral("average_price"), QStringLiteral("Час (р.)"), 66, Qt::AlignCenter, true, kMoney});
    columns.last().widest = QStringLiteral("99999.99");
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

void setQuery(data::Query& query, const QStringList& lines) {
    query.clear();
    for (const QString& line : lines)
        query.add(line);
}

// The month's sum of the one row of a total ("" when it has none).
QString totalOf(data::Query& total) {
    return total.isEmpty() ? QString() : data::displayText(total.currentValue(0), kMoney);
}

} // namespace

PayTimesheetWindow::PayTimesheetWindow(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , DBGrid(new ui::DbGrid(this))
    , Panel5(new QFrame(this))
    , ComboBox1(new QComboBox(Panel5))
    , cb_year(new QComboBox(Panel5))
    , Label4(label(QStringLiteral("Label4"), QStringLiteral("Ср. сдел.:"), Panel5))
    , DBText4(label(QStringLiteral("DBText4"), QString(), Panel5))
    , Label2(label(QStringLiteral("Label2"), QStringLiteral("Хоз. работы:"), Panel5))
    , DBText3(label(QStringLiteral("DBText3"), QString(), Panel5))
    , Label1(label(QStringLiteral("Label1"), QStringLiteral("Сделка:"), Panel5))
    , DBText2(label(QStringLiteral("DBText2"), QString(), Panel5))
    , Label3(label(QStringLiteral("Label3"), QStringLiteral("Итого:"), Panel5))
    , DBText1(label(QStringLiteral("DBText1"), QString(), Panel5))
    , Panel2(new QFrame(this))
    , Button2(ui::placedButton(QStringLiteral("Button2"), QStringLiteral("Excel"), Panel2, {8, 8, 130, 25}))
    , Button5(
          ui::placedButton(QStringLiteral("Button5"), QStringLiteral("Обновить"), Panel2, {146, 8, 85, 25}))
    , Button3(ui::placedButton(QStringLiteral("Button3"), QStringLiteral("Перестроить"), Panel2,
                               {239, 8, 97, 25}))
    , PB(new QProgressBar(Panel2))
    , Button1(ui::placedButton(QStringLiteral("Button1"), QStringLiteral("Выход"), Panel2, {1034, 8, 85, 25}))
    , H_Tabel0(forms.module.connection)
    , H_Tabel7777(forms.module.connection)
    , H_Tabel7778(forms.module.connection)
    , H_Tabel_all(forms.module.connection)
    , q_year(forms.module.connection)
    , all_price(forms.module.connection)
    , price(forms.module.connection)
    , price7(forms.module.connection)
    , price8(forms.module.connection)
    , forms_(forms)
    , choice_(ComboBox1, cb_year)
    , current_(&H_Tabel0)
    , columns_(payColumns()) {
    setObjectName(QStringLiteral("Form27"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(1127, 617);
    buildClientArea();

    setQuery(H_Tabel0, timesheets::payTimesheetStatement(timesheets::Piecework));
    setQuery(H_Tabel7777, timesheets::payTimesheetStatement(timesheets::Housekeeping));
    setQuery(H_Tabel7778, timesheets::payTimesheetStatement(timesheets::AveragePiecework));
    setQuery(H_Tabel_all, timesheets::payTimesheetStatement(timesheets::General));
    q_year.setText(QStringLiteral("select distinct ht.year from accounts_dep.h_tabel ht order by year"));
    // The whole of the month: each part is counted when it exists, so that a month with journal
    // earnings and no extra-work pay still shows its total.
    setQuery(
        all_price,
        {QStringLiteral(
             "select(case when parts.smena is null and parts.fatigue is null then null else "
             "coalesce(parts.smena,0)+coalesce(parts.fatigue,0) end)::numeric(20,2) price from (select"),
         QStringLiteral(
             "(select sum((s.kol_vo-s.brak)*s.cena) from accounts_dep.smena s where s.data<:d_date1 "
             "and s.data>=:d_date2 and s.cena>0 and s.kol_vo>0) smena,"),
         QStringLiteral("(select sum(f.cnt*f.price) from accounts_dep.fatigue f where f.d_date<:d_date3 and "
                        "f.d_date>=:d_date4 and f.cnt>0 and f.price>0) fatigue) parts")});
    price.setText(
        QStringLiteral("select sum((s.kol_vo-s.brak)*s.cena)::numeric(100,2) as price from "
                       "accounts_dep.smena s where s.data<:d_date1 and s.data>=:d_date2 and s.cena>0 and "
                       "s.kol_vo>0"));
    const QString extraPay = QStringLiteral("select sum(f.cnt*f.price)::numeric(100,2) as price from "
                                            "accounts_dep.fatigue f where f.d_date<:d_date1 and "
                                            "f.d_date>=:d_date2 and f.cnt>0 and f.price>0 and f.id_o=%1");
    price7.setText(extraPay.arg(7777));
    price8.setText(extraPay.arg(7778));

    DBGrid->bind(*current_, columns_);
    fitToGrid();
    placeTotals();
    ui::handleEnter(this, {nullptr, [this] { return DBGrid; }});
    choice_.onChange([this] { ComboBox1Change(); });
    connect(Button2, &QPushButton::clicked, this, &PayTimesheetWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &PayTimesheetWindow::Button3Click);
    connect(Button5, &QPushButton::clicked, this, &PayTimesheetWindow::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &PayTimesheetWindow::Button8Click);
}

void PayTimesheetWindow::buildClientArea() {
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // Installed before the grid is bound, so that the binding sets the widths on it.
    DBGrid->setHorizontalHeader(new timesheets::ColouredTitles(DBGrid));
    DBGrid->verticalHeader()->hide(); // no row indicator
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setGeometry(0, 0, 1127, 547);
    DBGrid->setCellStyle(
        [this](int row, int column, ui::CellStyle& style) { DBGridDrawColumnCell(row, column, style); });

    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(0, 547, 1127, 29);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(4, 3, 110, 22);
    cb_year->setObjectName(QStringLiteral("cb_year"));
    cb_year->setGeometry(120, 3, 80, 22);

    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, 576, 1127, 41);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setGeometry(344, 10, 400, 21);
    PB->setMinimum(1);
    PB->setValue(1);
    PB->hide();
    Button1->setShortcut(Qt::Key_Escape);
}

// The window is as wide as the widest mode needs in the grid's font (day columns and titles may be
// wider than designed), so that the whole month stays in view; "Выход" stays at the right edge.
void PayTimesheetWindow::fitToGrid() {
    int widest = 0;
    for (const ModeLook& look : kModes) {
        int width = look.width;
        for (int column = 1; column < columns_.size(); ++column) {
            if ((column == 1 && !look.dayOrNight) || (column == kPerHourColumn && !look.perHour)) continue;
            width += std::max(columns_[column].width, DBGrid->fittedWidth(column));
        }
        widest = std::max(widest, width);
    }
    const int extra = std::max(0, widest + 2 * DBGrid->frameWidth() +
                                      DBGrid->verticalScrollBar()->sizeHint().width() - DBGrid->width());
    if (extra == 0) return;
    setFixedSize(width() + extra, height());
    for (QWidget* band : std::initializer_list<QWidget*>{DBGrid, Panel5, Panel2})
        band->resize(band->width() + extra, band->height());
    Button1->move(Button1->x() + extra, Button1->y());
}

// The month's totals stand at the right of the status panel, each value wide enough for a plant's
// month in millions ("9999999.99"), each caption as wide as its text.
void PayTimesheetWindow::placeTotals() {
    const QFontMetrics metrics(DBText1->font());
    const int valueWidth = metrics.horizontalAdvance(QStringLiteral("9999999.99")) + 4;
    int right = Panel5->width() - 4;
    for (const auto& [caption, value] : {std::pair{Label3, DBText1}, std::pair{Label1, DBText2},
                                         std::pair{Label2, DBText3}, std::pair{Label4, DBText4}}) {
        value->setGeometry(right - valueWidth, 6, valueWidth, 17);
        const int captionWidth = metrics.horizontalAdvance(caption->text()) + 4;
        caption->setGeometry(value->x() - captionWidth, 6, captionWidth, 17);
        right = caption->x() - 12;
    }
}

DataModule& PayTimesheetWindow::module() const {
    return forms_.module;
}

timesheets::ColouredTitles* PayTimesheetWindow::titles() const {
    return static_cast<timesheets::ColouredTitles*>(DBGrid->horizontalHeader());
}

void PayTimesheetWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (QWidget* journal = parentWidget() ? parentWidget() : QApplication::activeWindow())
        if (journal != this) move(journal->geometry().center() - rect().center());
    FormActivate();
}

// The grid shows the view of the mode.
void PayTimesheetWindow::FormActivate() {
    if (DBGrid->dataset() != current_) DBGrid->bind(*current_, columns_);
}

void PayTimesheetWindow::setMode(int mode) {
    const ModeLook& look = lookOf(mode);
    modeWidth_ = look.width;
    columns_[0].width = look.width;
    columns_[1].visible = look.dayOrNight;
    columns_[kPerHourColumn].visible = look.perHour;
    mode_ = look.mode;
    setWindowTitle(QString::fromUtf16(look.caption));
    switch (look.mode) {
    case timesheets::Housekeeping:
        current_ = &H_Tabel7777;
        break;
    case timesheets::AveragePiecework:
        current_ = &H_Tabel7778;
        break;
    case timesheets::General:
        current_ = &H_Tabel_all;
        break;
    default:
        current_ = &H_Tabel0;
    }
    showColumns();
}

void PayTimesheetWindow::showColumns() {
    if (DBGrid->dataset() == current_) {
        DBGrid->datasetModel()->setColumns(columns_);
        DBGrid->applyColumns();
    } else {
        DBGrid->bind(*current_, columns_);
    }
}

int PayTimesheetWindow::openMode(int mode, const std::function<int(QDialog*)>& show) {
    setMode(mode);
    // The years the table holds rows of, the current one always among them.
    q_year.close();
    q_year.open();
    QList<int> years;
    for (q_year.first(); !q_year.eof(); q_year.next())
        if (!q_year.fieldByName(QStringLiteral("year")).isNull())
            years << q_year.fieldByName(QStringLiteral("year")).asInteger();
    const QDate today = ui::Clock::today();
    choice_.setYears(timesheets::offeredYears(years, today));
    choice_.select(today);
    ComboBox1Change();
    const int result = show(this);
    FormClose();
    return result;
}

// The columns go back to their defaults, the view and the year list are closed.
void PayTimesheetWindow::FormClose() {
    Button2->setText(QStringLiteral("Excel"));
    columns_[0].width = kDefaultWidth;
    columns_[1].visible = true;
    columns_[kPerHourColumn].visible = true;
    showColumns();
    current_->close();
    q_year.close();
}

void PayTimesheetWindow::Button8Click() {
    reject();
}

// A month chosen: the view and the totals are read for it, the day columns coloured and the days
// after the month's end hidden, each widening column 0 from the mode's width.
void PayTimesheetWindow::ComboBox1Change() {
    const timesheets::Month month = choice_.month();
    data::Query& view = *current_;
    view.close();
    view.setParam(QStringLiteral("i_month"), month.month);
    view.setParam(QStringLiteral("i_year"), month.year);
    const int dates = mode_ == timesheets::General ? 8 : 6;
    for (int n = 1; n <= dates; ++n)
        view.setParam(QStringLiteral("d_date%1").arg(n),
                      n % 2 ? month.nextFirstDayText() : month.firstDayText());
    view.open();
    reloadTotals(month);

    int hidden = 0;
    for (int d = 1; d <= 31; ++d) {
        dayKinds_[d - 1] = timesheets::dayKind(month, d);
        const bool past = dayKinds_[d - 1] == DayKind::PastEnd;
        columns_[kFirstDayColumn + d - 1].visible = !past;
        hidden += past ? 1 : 0;
        titles()->setTitleColour(kFirstDayColumn + d - 1,
                                 dayKinds_[d - 1] == DayKind::Weekend ? timesheets::kWeekendRed : QColor());
    }
    // Column 0 takes the room of the hidden days, as wide as the grid draws a day.
    const int dayWidth = std::max(kDayWidth, DBGrid->fittedWidth(kFirstDayColumn));
    columns_[0].width = modeWidth_ + dayWidth * hidden;
    showColumns();
    DBGrid->viewport()->update();
}

void PayTimesheetWindow::reloadTotals(const timesheets::Month& month) {
    for (data::Query* total : {&all_price, &price, &price7, &price8}) {
        total->close();
        const int dates = total == &all_price ? 4 : 2;
        for (int n = 1; n <= dates; ++n)
            total->setParam(QStringLiteral("d_date%1").arg(n),
                            n % 2 ? month.nextFirstDayText() : month.firstDayText());
        total->open();
    }
    DBText1->setText(totalOf(all_price));
    DBText2->setText(totalOf(price));
    DBText3->setText(totalOf(price7));
    DBText4->setText(totalOf(price8));
}

void PayTimesheetWindow::Button5Click() {
    current_->close();
    current_->open();
}

void PayTimesheetWindow::DBGridDrawColumnCell(int, int column, ui::CellStyle& style) const {
    if (column >= kMoneyColumn) {
        style.font.setBold(true);
        style.background = kTotalBlue;
        return;
    }
    if (column >= kFirstDayColumn && dayKinds_[column - kFirstDayColumn] == DayKind::Weekend)
        style.text = timesheets::kWeekendRed;
}

// The extra-work rows of the month are rebuilt from the extra-work records; the progress bar
// advances by day. A failure leaves the month as it was, and the view is read again either way.
void PayTimesheetWindow::Button3Click() {
    const timesheets::Month month = choice_.month();
    current_->close();
    PB->setMaximum(month.days());
    PB->setValue(1);
    PB->show();
    try {
        domain::rebuildMonth(module().connection, domain::extraWorkRows(), month,
                             [this](int day) { PB->setValue(day); });
    } catch (...) {
        PB->hide();
        current_->open();
        throw;
    }
    current_->open();
    PB->hide();
}

// The view on screen into a new workbook: the month, the titles, then a row per worker; the caption
// of Button2 counts the rows written. The export owns its workbook handle.
void PayTimesheetWindow::Button2Click() {
    data::Query& view = *current_;
    const int remembered = view.recNo();
    DBGrid->setUpdatesEnabled(false);
    ExcelHandle excel;
    if (ExcelOpen(excel, QString()) == -1) {
        DBGrid->setUpdatesEnabled(true);
        return;
    }
    ExcelSetVisible(excel, false);
    ExcelNameWorkbook(excel, workbookTitle(mode_) + QStringLiteral(" — ") + choice_.monthName() +
                                 QLatin1Char(' ') + choice_.yearText());
    const bool dayOrNight = mode_ != timesheets::Piecework && mode_ != timesheets::General;
    const bool perHour = mode_ != timesheets::General;
    const QString suffix = QStringLiteral(" из %1)").arg(view.recordCount());
    Button2->setText(QStringLiteral("Excel (0") + suffix);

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
            cell(35, row, view.fieldByName(QStringLiteral("f_price")).asString(), false, false);
            if (perHour)
                cell(36, row, view.fieldByName(QStringLiteral("average_price")).asString(), false, false);
            ++written;
            Button2->setText(QStringLiteral("Excel (%1").arg(written) + suffix);
            // The caption is repainted; clicks wait until the export is done, so that nothing reopens
            // the view under it.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    ExcelSetVisible(excel, true);
    view.setRecNo(remembered);
    DBGrid->setUpdatesEnabled(true);
    DBGrid->syncToDataset();
}
