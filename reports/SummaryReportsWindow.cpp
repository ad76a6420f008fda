/*
 * Collects a period and a production kind, then runs one of four period reports: the store's query
 * for that report fills the dataset its layout is bound to, the layout is titled with the report
 * name and period, and it is previewed. The export button writes the product summary query to a
 * new workbook instead. Each run closes its dataset when it ends, through a scope guard.
 * restrictTo disables controls for some login profiles, and open sets the default period before
 * showing the dialog modally.
 */
#include "reports/SummaryReportsWindow.h"

#include "data/DatasetModel.h"
#include "domain/ReportStore.h"
#include "ui/Clock.h"
#include "ui/DateField.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"
#include "workbook/Excel.h"

#include <QFont>
#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace reports {

// Button ids are handed out 0, 1, 2… in the order of items, so itemIndex is the position of the
// checked button, or -1 from checkedId when none is checked.
RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , buttons_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        buttons_->addButton(button, int(buttons_->buttons().size()));
        layout->addWidget(button);
    }
}

int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

// An index with no button is ignored and leaves the current choice unchanged.
void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) button->setChecked(true);
}

QRadioButton* RadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

// Index 0 ("Все") and any other unmatched index give an empty filter, meaning no filter. Index 1
// keeps naimen=0, the rows kindOfProduction names "Готовая продукция".
QString kindFilter(int itemIndex) {
    switch (itemIndex) {
    case 1:
        return QStringLiteral("naimen=0");
    case 2:
        return QStringLiteral("naimen=1");
    default:
        return QString();
    }
}

// A colour of zero or below returns the kind alone, 1 marks primer, and any other colour appends
// its number: colour 5 gives kind + " (цвет: 5)".
QString exportedOperation(const QString& kind, int colour) {
    if (colour <= 0) return kind;
    if (colour == 1) return kind + QStringLiteral(" (грунт)");
    return kind + QStringLiteral(" (цвет: %1)").arg(colour);
}

namespace {

QString shortDate(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// The period as a file name shows it: "01.11.2026–01.12.2026".
QString periodName(const QDate& from, const QDate& to) {
    return shortDate(from) + QStringLiteral("–") + shortDate(to);
}

// exportCaption(3, 10) gives "Excel (3 из 10)".
QString exportCaption(int written, int rows) {
    return QStringLiteral("Excel (%1 из %2)").arg(written).arg(rows);
}

} // namespace

// The four layout members are each built over the dataset the store hands out for their report, so
// filling that dataset through the store is what a layout prints.
SummaryReportsWindow::SummaryReportsWindow(domain::ReportStore& reports, QWidget* parent)
    : QDialog(parent)
    , kindGroup(new RadioGroup(
          QStringLiteral("Вид продукции"),
          {QStringLiteral("Все"), QStringLiteral("Готовая продукция"), QStringLiteral("Заготовки")}, this))
    , periodGroup(new QGroupBox(QStringLiteral("Период отбора"), this))
    , fromLabel(new QLabel(QStringLiteral("с"), periodGroup))
    , fromDate(new QDateEdit(periodGroup))
    , toLabel(new QLabel(QStringLiteral("по"), periodGroup))
    , toDate(new QDateEdit(periodGroup))
    , workersReportButton(new QPushButton(QStringLiteral("Отчет по рабочим"), this))
    , productsReportButton(new QPushButton(QStringLiteral("Отчет по продукции"), this))
    , workersDetailButton(new QPushButton(QStringLiteral("Детальный отчет по рабочим"), this))
    , productsDetailButton(new QPushButton(QStringLiteral("Детальный отчет по продукции"), this))
    , exportButton(new QPushButton(exportCaption(0, 0), this))
    , exitButton(new QPushButton(QStringLiteral("Выход"), this))
    , reports_(reports)
    , workersReport_(reports.rows(domain::ReportStore::Rows::WorkersReport))
    , productsReport_(reports.rows(domain::ReportStore::Rows::ProductsReport))
    , workersDetail_(reports.rows(domain::ReportStore::Rows::WorkersDetail))
    , productsDetail_(reports.rows(domain::ReportStore::Rows::ProductsDetail)) {
    setObjectName(QStringLiteral("summaryReports"));
    setWindowTitle(QStringLiteral("Отчеты (8)"));
    const std::pair<QWidget*, const char*> named[] = {
        {kindGroup, "kindGroup"},
        {periodGroup, "periodGroup"},
        {fromLabel, "fromLabel"},
        {fromDate, "fromDate"},
        {toLabel, "toLabel"},
        {toDate, "toDate"},
        {workersReportButton, "workersReportButton"},
        {productsReportButton, "productsReportButton"},
        {workersDetailButton, "workersDetailButton"},
        {productsDetailButton, "productsDetailButton"},
        {exportButton, "exportButton"},
        {exitButton, "exitButton"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    // Bold frame captions over normal contents.
    for (QGroupBox* box : {static_cast<QGroupBox*>(kindGroup), periodGroup}) {
        QFont caption = box->font();
        caption.setBold(true);
        box->setFont(caption);
        QFont contents = caption;
        contents.setBold(false);
        for (QWidget* child : box->findChildren<QWidget*>())
            child->setFont(contents);
    }
    // Starts on "Все", so the filter is empty until the user or restrictTo changes it.
    kindGroup->setItemIndex(0);
    for (QDateEdit* picker : {fromDate, toDate})
        ui::dateField(picker);
    auto* period = new QGridLayout(periodGroup);
    period->addWidget(fromLabel, 0, 0);
    period->addWidget(fromDate, 0, 1);
    period->addWidget(toLabel, 1, 0);
    period->addWidget(toDate, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kindGroup);
    layout->addWidget(periodGroup);
    for (QPushButton* button : reportButtons())
        layout->addWidget(button);
    layout->addWidget(exportButton);
    layout->addWidget(exitButton);
    // Enter presses the focused report button; the focus starts on the first report the profile allows.
    ui::handleEnter(this, {nullptr, [this]() -> QWidget* {
                               // Called when focus is needed, so it sees the buttons as restrictTo
                               // left them; it falls back to exit when no report button is
                               // enabled.
                               for (QPushButton* report : reportButtons())
                                   if (report->isEnabled()) return report;
                               return exitButton;
                           }});
    // The dialog keeps the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(180);

    ui::on(workersReportButton, &QPushButton::clicked, this, [this] { print(Report::Workers); });
    ui::on(productsReportButton, &QPushButton::clicked, this, [this] { print(Report::Products); });
    ui::on(workersDetailButton, &QPushButton::clicked, this, [this] { print(Report::WorkersDetail); });
    ui::on(productsDetailButton, &QPushButton::clicked, this, [this] { print(Report::ProductsDetail); });
    ui::on(exportButton, &QPushButton::clicked, this, &SummaryReportsWindow::exportProductSummary);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::array<QPushButton*, 4> SummaryReportsWindow::reportButtons() const {
    return {workersReportButton, productsReportButton, workersDetailButton, productsDetailButton};
}

namespace {

// ProductsDetail breaks out of the switch to the return after it, so every path returns a value;
// layout and reportName below follow the same pattern.
domain::ReportStore::Rows rowsOf(SummaryReportsWindow::Report report) {
    using Rows = domain::ReportStore::Rows;
    switch (report) {
    case SummaryReportsWindow::Report::Workers:
        return Rows::WorkersReport;
    case SummaryReportsWindow::Report::Products:
        return Rows::ProductsReport;
    case SummaryReportsWindow::Report::WorkersDetail:
        return Rows::WorkersDetail;
    case SummaryReportsWindow::Report::ProductsDetail:
        break;
    }
    return Rows::ProductsDetail;
}

} // namespace

PeriodLayout& SummaryReportsWindow::layout(Report report) {
    switch (report) {
    case Report::Workers:
        return workersReport_;
    case Report::Products:
        return productsReport_;
    case Report::WorkersDetail:
        return workersDetail_;
    case Report::ProductsDetail:
        break;
    }
    return productsDetail_;
}

QString SummaryReportsWindow::reportName(Report report) {
    switch (report) {
    case Report::Workers:
        return QStringLiteral("Отчет по рабочим");
    case Report::Products:
        return QStringLiteral("Отчет по продукции");
    case Report::WorkersDetail:
        return QStringLiteral("Детальный отчет по рабочим");
    case Report::ProductsDetail:
        break;
    }
    return QStringLiteral("Детальный отчет по продукции");
}

// The foreman and the finished-products profile keep only the detailed products report; the latter
// only for finished products.
void SummaryReportsWindow::restrictTo(login::Profile profile) {
    // Other profiles return here with every control left enabled. For the finished-products
    // profile, index 1 selects naimen=0 and locks that choice.
    if (profile != login::Profile::Foreman && profile != login::Profile::FinishedProducts) return;
    for (QWidget* control : {workersDetailButton, productsReportButton, workersReportButton, exportButton})
        control->setEnabled(false);
    if (profile == login::Profile::FinishedProducts) {
        kindGroup->setItemIndex(1);
        kindGroup->setEnabled(false);
    }
}

int SummaryReportsWindow::open(QWidget* over) {
    const QDate today = ui::Clock::today();
    // The default period runs from the first day of the previous month to the first day of the
    // current month, whatever the day today is.
    const QDate thisMonth(today.year(), today.month(), 1);
    fromDate->setDate(thisMonth.addMonths(-1));
    toDate->setDate(thisMonth);
    // adjustSize comes first so that rect() has the final size when the dialog is centred over the
    // given widget.
    adjustSize();
    if (over) move(over->geometry().center() - rect().center());
    return ui::showModal(this);
}

void SummaryReportsWindow::selectRows(domain::ReportStore::Rows rows) {
    // The dates and the kind filter are read at the moment of the call, so each report shows the
    // controls as they are when its button is pressed.
    reports_.readPeriod(rows, fromDate->date(), toDate->date(), kindFilter(kindGroup->itemIndex()));
}

// Runs the layout's query, titles the report with its name and the period and previews it.
void SummaryReportsWindow::print(Report report) {
    PeriodLayout& printed = layout(report);
    selectRows(rowsOf(report));
    // The guard closes the layout's dataset when print returns, including after the preview, so
    // the next report reads afresh.
    const auto closeRows = qScopeGuard([&printed] { printed.rows.close(); });
    const QDate from = fromDate->date(), to = toDate->date();
    const QString name = reportName(report);
    // The three leading blanks indent the caption on the page; setTitle trims them from the
    // preview and PDF title.
    printed.setTitle(QStringLiteral("   ") + name + QStringLiteral(" за период с ") + shortDate(from) +
                     QStringLiteral(" по ") + shortDate(to));
    printed.report.setFileName(name + QLatin1Char(' ') + periodName(from, to));
    printed.report.preview();
}

// The product summary goes into a new workbook, row by row, the button counting the rows written.
void SummaryReportsWindow::exportProductSummary() {
    data::Dataset& summary = productSummary();
    selectRows(domain::ReportStore::Rows::ProductSummary);
    const auto closeRows = qScopeGuard([&summary] { summary.close(); });
    // When the workbook cannot be opened, this returns early; the guard still closes the dataset.
    if (ExcelOpen(QString()) == -1) return;
    ExcelNameWorkbook(QStringLiteral("Сводная по продукции ") + periodName(fromDate->date(), toDate->date()));
    // The total is known before writing, so the button can show progress from "0 из N".
    const int rows = summary.recordCount();
    exportButton->setText(exportCaption(0, rows));
    const QStringList titles{QStringLiteral("Наименование"), QStringLiteral("Операция"),
                             QStringLiteral("Вид продукции"), QStringLiteral("Коробки"),
                             QStringLiteral("Кол-во")};
    for (int column = 1; column <= titles.size(); ++column)
        ExcelWriteCell(1, column, 1, titles[column - 1], false, false, false);
    int row = 2;
    // Titles fill row 1, so data starts at row 2, and row advances with each record; row - 1 is
    // therefore the count written so far.
    for (summary.first(); !summary.eof(); summary.next(), ++row) {
        const auto field = [&summary](const char* name) { return summary.fieldByName(QLatin1String(name)); };
        const QStringList cells{
            field("nom").asString(),
            exportedOperation(field("vid").asString(), field("color").asInteger()),
            field("naimen").asInteger() == 0 ? QStringLiteral("Готовая продукция")
                                             : QStringLiteral("Заготовки"),
            data::plainNumber(field("mass").asFloat()),
            QString::number(field("kolvo").asInteger()),
        };
        for (int column = 1; column <= cells.size(); ++column)
            ExcelWriteCell(1, column, row, cells[column - 1], false, false, false);
        exportButton->setText(exportCaption(row - 1, rows));
    }
    // The workbook is shown only after every row has been written.
    ExcelSetVisible(true);
}

} // namespace reports
