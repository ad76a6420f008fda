/*
 * Shows the change history in a filtered grid, with a detail pane for the current record and an
 * export to Excel. HistoryModel reads records from the history store a page at a time, keyed by
 * the last shown record's id, and fetches more pages as the view scrolls. It works out a compact
 * before/after text for a row only when that row is first displayed. HistoryWindow turns its
 * filter widgets into a HistoryFilter and passes it to the model in showRecords; reading_ holds
 * back the reload each widget would trigger while code sets several widgets at once. openAll and
 * openRecord refill the choice lists, read once, then show the window modally.
 */
#include "reports/HistoryWindow.h"

#include "directories/WorkerList.h"
#include "domain/HistoryStore.h"
#include "ui/Clock.h"
#include "ui/DateField.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"
#include "workbook/Excel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QVBoxLayout>

namespace reports {

namespace {

// Used both as the window title and as the name of the exported workbook.
const QString kCaption = QStringLiteral("История изменений");

// The columns of before and after in the grid (historyColumns' order).
constexpr int kBeforeColumn = 11;
constexpr int kAfterColumn = 12;
// A tooltip shows this much of a value; the detail pane shows all of it.
constexpr int kTooltipChars = 2000;
// A workbook cell holds at most 32,767 characters.
constexpr int kCellChars = 32000;
// The records an export reads at a time.
constexpr int kExportPage = 2000;

// Turns one JSON value into cell text. Null and missing values show as a dash, strings show as
// they are, numbers go through QVariant so that 3 shows as "3", booleans show as true or false,
// and arrays and objects show as compact JSON.
QString valueText(const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) return QStringLiteral("—");
    if (value.isString()) return value.toString();
    if (value.isDouble()) return value.toVariant().toString();
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
}

// Joins key: value pairs in the order of keys; for example, keys hours and price give "hours: 8;
// price: 120". A key the row lacks shows a dash, because value() returns undefined.
QString columnsText(const QJsonObject& row, const QStringList& keys) {
    QStringList parts;
    for (const QString& key : keys)
        parts << key + QStringLiteral(": ") + valueText(row.value(key));
    return parts.join(QStringLiteral("; "));
}

// A rebuild's side: the table's column names and one text per row ({"columns": […], "rows": […]}).
bool isRowList(const QJsonDocument& side) {
    // Both arrays must be present; an object that has rows but no columns array does not count as
    // a row list.
    return side.isObject() && side.object().value(QStringLiteral("rows")).isArray() &&
           side.object().value(QStringLiteral("columns")).isArray();
}

// A side that is not one row: a list of rows, or a batch's summary.
QString otherText(const QJsonDocument& side) {
    // A bare array reports its element count, a row list reports its rows, and any other document,
    // such as a summary object, is shown whole as compact JSON.
    if (side.isArray()) return QStringLiteral("строк: %1").arg(side.array().size());
    if (isRowList(side))
        return QStringLiteral("строк: %1").arg(side.object().value(QStringLiteral("rows")).toArray().size());
    return QString::fromUtf8(side.toJson(QJsonDocument::Compact));
}

// Text of up to chars characters is kept whole. Longer text keeps its first chars characters plus
// an ellipsis, so the result is chars+1 characters long.
QString cut(const QString& text, int chars) {
    return text.size() <= chars ? text : text.left(chars) + QStringLiteral("…");
}

} // namespace

// Cuts a before/after pair down to what changed. When both sides parse as single-row objects, both
// texts list only the differing keys. For example, before {a:1,b:2} and after {a:1,b:3} give "b:
// 2" and "b: 3". When nothing differs, both texts are empty.
CompactChange compactChange(const QString& before, const QString& after) {
    const QJsonDocument b = QJsonDocument::fromJson(before.toUtf8());
    const QJsonDocument a = QJsonDocument::fromJson(after.toUtf8());
    CompactChange shown;
    if (b.isObject() && a.isObject() && !isRowList(b) && !isRowList(a)) {
        QStringList changed;
        const QJsonObject bo = b.object(), ao = a.object();
        for (const QString& key : ao.keys())
            if (bo.value(key) != ao.value(key)) changed << key;
        // Keys removed in after are added here, so they show as a dash on the after side.
        for (const QString& key : bo.keys())
            if (!ao.contains(key)) changed << key;
        return {columnsText(bo, changed), columnsText(ao, changed)};
    }
    // In every other case each side is shown on its own. Empty text stays empty, an object without
    // a rows key lists all its keys, and anything else goes through otherText.
    const auto side = [](const QString& text, const QJsonDocument& document) {
        if (text.isEmpty()) return QString();
        if (document.isObject() && !document.object().contains(QStringLiteral("rows")))
            return columnsText(document.object(), document.object().keys());
        return otherText(document);
    };
    return {side(before, b), side(after, a)};
}

HistoryModel::HistoryModel(domain::HistoryStore& history, QObject* parent)
    : QAbstractTableModel(parent)
    , history_(history) {}

void HistoryModel::showFilter(const domain::HistoryFilter& filter) {
    // Read before the reset, so that a failed read leaves the rows shown as they were.
    const QList<domain::HistoryRecord> first = history_.page(filter, 0, kPage);
    beginResetModel();
    filter_ = filter;
    records_.clear();
    compact_.clear();
    // The first page replaces all rows. Further fetching is allowed only when this page came back
    // full; if exactly kPage records exist, the one extra fetch returns nothing and turns it off.
    records_ = first;
    // compact_ runs parallel to records_, with one unfilled slot per row that compact() fills
    // later.
    compact_.fill(std::nullopt, first.size());
    more_ = first.size() == kPage;
    endResetModel();
    // Lets the window update its count label after every read.
    Q_EMIT pageRead();
}

// Parses the row's JSON on first request only and keeps the result in compact_, so scrolling back
// costs nothing. The row must be in range; data() checks this before calling.
const CompactChange& HistoryModel::compact(int row) const {
    std::optional<CompactChange>& shown = compact_[row];
    if (!shown) shown = compactChange(records_[row].before, records_[row].after);
    return *shown;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(records_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(domain::historyColumns().size());
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    // Guards against an index beyond the records, which could come from a view that is out of step
    // with the model.
    if (!index.isValid() || index.row() >= records_.size()) return {};
    const domain::HistoryRecord& r = records_[index.row()];
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        if (column == kBeforeColumn) return compact(index.row()).before;
        if (column == kAfterColumn) return compact(index.row()).after;
        // The other columns come from historyValues; value() returns an empty string for a column
        // past the end of its list.
        return domain::historyValues(r).value(column);
    }
    // The tooltip shows the raw stored text rather than the compact diff, cut to kTooltipChars. An
    // empty side gets no tooltip.
    if (role == Qt::ToolTipRole && (column == kBeforeColumn || column == kAfterColumn)) {
        const QString full = column == kBeforeColumn ? r.before : r.after;
        return full.isEmpty() ? QVariant() : QVariant(cut(full, kTooltipChars));
    }
    return {};
}

// Capitalises the first letter of the column name; a section past historyColumns gets an empty
// title.
QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    QString title = domain::historyColumns().value(section);
    if (!title.isEmpty()) title[0] = title[0].toUpper();
    return title;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && more_;
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !more_) return;
    // The view asks outside any slot: a failed read is shown here, and the reading stops until the
    // records are shown again.
    more_ = false;
    QList<domain::HistoryRecord> next;
    // Asks for the page after the last shown record's id. records_ has a last record here because
    // more_ is true only after a full page. When runReported reports a failure, more_ stays false.
    if (!ui::runReported([&] { next = history_.page(filter_, records_.last().id, kPage); })) return;
    if (!next.isEmpty()) {
        // Appends only when the page returned rows, so an empty page changes no rows.
        beginInsertRows(QModelIndex(), int(records_.size()), int(records_.size() + next.size()) - 1);
        records_ << next;
        // Gives each new row an empty cache slot, keeping compact_ the same size as records_.
        compact_.resize(records_.size());
        endInsertRows();
    }
    // Fetching goes on only while pages keep coming back full.
    more_ = next.size() == kPage;
    Q_EMIT pageRead();
}

HistoryWindow::HistoryWindow(domain::HistoryStore& history, directories::WorkerList& workers, QWidget* parent)
    : QDialog(parent)
    , periodBox(new QCheckBox(QStringLiteral("Период с"), this))
    , sinceEdit(new QDateEdit(this))
    , untilEdit(new QDateEdit(this))
    , monthBox(new QCheckBox(QStringLiteral("Месяц данных"), this))
    , monthList(new QComboBox(this))
    , yearList(new QComboBox(this))
    , workerEdit(new QLineEdit(this))
    , workerButton(new QPushButton(QStringLiteral("…"), this))
    , workerLabel(new QLabel(this))
    , tableBox(new QComboBox(this))
    , actionBox(new QComboBox(this))
    , workstationBox(new QComboBox(this))
    , rowLabel(new QLabel(this))
    , allRowsButton(new QPushButton(QStringLiteral("Все записи"), this))
    , showButton(new QPushButton(QStringLiteral("Показать"), this))
    , exportButton(new QPushButton(QStringLiteral("Excel"), this))
    , closeButton(new QPushButton(QStringLiteral("Закрыть"), this))
    , recordGrid(new QTableView(this))
    , detailPane(new QPlainTextEdit(this))
    , countLabel(new QLabel(this))
    , history_(history)
    , workers_(workers)
    , model_(new HistoryModel(history, this))
    , monthChoice_(std::make_unique<ui::MonthChoice>(monthList, yearList)) {
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(kCaption);
    resize(1300, 660);
    const struct {
        QWidget* widget;
        const char* name;
    } names[] = {
        {periodBox, "periodBox"},       {sinceEdit, "sinceEdit"},         {untilEdit, "untilEdit"},
        {monthBox, "monthBox"},         {monthList, "monthList"},         {yearList, "yearList"},
        {workerEdit, "workerEdit"},     {workerButton, "workerButton"},   {workerLabel, "workerLabel"},
        {tableBox, "tableBox"},         {actionBox, "actionBox"},         {workstationBox, "workstationBox"},
        {rowLabel, "rowLabel"},         {allRowsButton, "allRowsButton"}, {showButton, "showButton"},
        {exportButton, "exportButton"}, {closeButton, "closeButton"},     {recordGrid, "recordGrid"},
        {detailPane, "detailPane"},     {countLabel, "countLabel"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

    for (QDateEdit* edit : {sinceEdit, untilEdit})
        ui::dateField(edit);
    // Allows digits only, up to nine of them, so the worker number fits in an int.
    workerEdit->setValidator(new QIntValidator(0, 999999999, workerEdit));
    workerEdit->setPlaceholderText(QStringLiteral("таб. номер"));
    workerEdit->setMaximumWidth(110);
    workerButton->setMaximumWidth(32);
    workerButton->setAutoDefault(false);
    allRowsButton->setAutoDefault(false);
    exportButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    showButton->setDefault(true); // Enter in the worker number shows its records
    for (QComboBox* box : {tableBox, actionBox, workstationBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    recordGrid->setModel(model_);
    recordGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    recordGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordGrid->setWordWrap(false);
    recordGrid->verticalHeader()->setVisible(false);
    recordGrid->verticalHeader()->setDefaultSectionSize(recordGrid->fontMetrics().height() + 6);
    recordGrid->horizontalHeader()->setStretchLastSection(true);
    // Widths follow historyColumns' order; indices 11 and 12, the before and after columns, get
    // the widest space.
    const int widths[] = {140, 105, 105, 110, 100, 140, 55, 85, 130, 65, 90, 220, 220};
    for (int column = 0; column < int(std::size(widths)); ++column)
        recordGrid->setColumnWidth(column, widths[column]);
    detailPane->setReadOnly(true);
    detailPane->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    layOut();

    // Every filter widget reloads the records through this lambda, except while reading_ is set.
    // During that time the caller changes several widgets and then calls showRecords once itself.
    const auto filterChanged = [this] {
        if (!reading_) showRecords();
    };
    ui::on(periodBox, &QCheckBox::toggled, this, filterChanged);
    // A date change matters only while the period filter is on; the month choice below likewise
    // matters only while monthBox is checked.
    ui::on(sinceEdit, &QDateEdit::dateChanged, this, [this, filterChanged] {
        if (periodBox->isChecked()) filterChanged();
    });
    ui::on(untilEdit, &QDateEdit::dateChanged, this, [this, filterChanged] {
        if (periodBox->isChecked()) filterChanged();
    });
    ui::on(monthBox, &QCheckBox::toggled, this, filterChanged);
    monthChoice_->onChange([this, filterChanged] {
        if (monthBox->isChecked()) filterChanged();
    });
    for (QComboBox* box : {tableBox, actionBox, workstationBox})
        ui::on(box, &QComboBox::currentIndexChanged, this, filterChanged);
    // Typing a number clears the name left from the last pick, since it may no longer match. The
    // records reload only on Show or Enter.
    ui::on(workerEdit, &QLineEdit::textEdited, this, [this] { workerLabel->clear(); });
    ui::on(workerButton, &QPushButton::clicked, this, &HistoryWindow::pickWorker);
    ui::on(allRowsButton, &QPushButton::clicked, this, &HistoryWindow::showAllRows);
    ui::on(showButton, &QPushButton::clicked, this, &HistoryWindow::showRecords);
    ui::on(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportRecords);
    ui::on(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    ui::on(model_, &HistoryModel::pageRead, this, [this] { showCount(); });
    // The detail pane follows the current row.
    ui::on(recordGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
           [this] { showDetail(); });

    const QDate today = ui::Clock::today();
    // The default period runs from the first of this month through today; on the 17th, addDays(1 -
    // 17) steps back 16 days to the 1st. reading_ keeps these two date changes from triggering
    // reloads.
    reading_ = true;
    sinceEdit->setDate(today.addDays(1 - today.day()));
    untilEdit->setDate(today);
    reading_ = false;
    // The single-record label and its button appear only while one record's history is being
    // followed.
    rowLabel->setVisible(false);
    allRowsButton->setVisible(false);
}

HistoryWindow::~HistoryWindow() = default;

// Lays out two filter rows in a six-column grid, a row with the followed record and Show, the grid
// above the detail pane in a 4 to 1 splitter, and the count with the Excel and Close buttons at
// the bottom.
void HistoryWindow::layOut() {
    auto* filters = new QGridLayout;
    filters->addWidget(periodBox, 0, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(sinceEdit);
    period->addWidget(new QLabel(QStringLiteral("по"), this));
    period->addWidget(untilEdit);
    period->addStretch(1);
    filters->addLayout(period, 0, 1);
    filters->addWidget(monthBox, 0, 2);
    auto* month = new QHBoxLayout;
    month->addWidget(monthList);
    month->addWidget(yearList);
    month->addStretch(1);
    filters->addLayout(month, 0, 3);
    filters->addWidget(new QLabel(QStringLiteral("Работник"), this), 0, 4);
    auto* worker = new QHBoxLayout;
    worker->addWidget(workerEdit);
    worker->addWidget(workerButton);
    worker->addWidget(workerLabel, 1);
    filters->addLayout(worker, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("Таблица"), this), 1, 0);
    filters->addWidget(tableBox, 1, 1);
    filters->addWidget(new QLabel(QStringLiteral("Действие"), this), 1, 2);
    filters->addWidget(actionBox, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("Рабочее место"), this), 1, 4);
    filters->addWidget(workstationBox, 1, 5);
    filters->setColumnStretch(5, 1);

    auto* row = new QHBoxLayout;
    row->addWidget(rowLabel);
    row->addWidget(allRowsButton);
    row->addStretch(1);
    row->addWidget(showButton);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(recordGrid);
    split->addWidget(detailPane);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(countLabel, 1);
    bottom->addWidget(exportButton);
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(row);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
}

void HistoryWindow::readChoices() {
    const domain::HistoryChoices choices = history_.choices();
    // Each list starts with "(все)", whose empty data means no filter. The current choice is kept:
    // a value the store no longer lists is added back, and qMax falls back to index 0 when
    // findData finds nothing.
    const auto fill = [](QComboBox* box, QStringList values, const QString& keep) {
        if (!keep.isEmpty() && !values.contains(keep)) values << keep;
        box->clear();
        box->addItem(QStringLiteral("(все)"), QString());
        for (const QString& value : values)
            box->addItem(value, value);
        box->setCurrentIndex(qMax(0, box->findData(keep)));
    };
    fill(tableBox, choices.tables, tableBox->currentData().toString());
    fill(actionBox, choices.actions, actionBox->currentData().toString());
    fill(workstationBox, choices.workstations, workstationBox->currentData().toString());
}

// Dates count only while periodBox is checked and the month only while monthBox is checked. The
// followed record id is added only while a table is chosen, so picking "(все)" drops it.
domain::HistoryFilter HistoryWindow::filter() const {
    domain::HistoryFilter f;
    if (periodBox->isChecked()) {
        f.since = sinceEdit->date();
        f.until = untilEdit->date();
    }
    if (monthBox->isChecked()) f.month = monthChoice_->month();
    f.workerNumber = workerEdit->text().trimmed();
    f.table = tableBox->currentData().toString();
    f.action = actionBox->currentData().toString();
    f.workstation = workstationBox->currentData().toString();
    if (rowId_ && !f.table.isEmpty()) f.rowId = rowId_;
    return f;
}

// The lists are refilled with reloading held back, then the records are read once before the
// window opens modally.
void HistoryWindow::openAll() {
    reading_ = true;
    readChoices();
    reading_ = false;
    showRecords();
    ui::showModal(this);
}

// Resets every other filter so that only this record's history matches. The table is added to the
// list if the store's choices lack it, so the filter can still name it.
void HistoryWindow::openRecord(const QString& table, qint64 rowId) {
    reading_ = true;
    readChoices();
    periodBox->setChecked(false);
    monthBox->setChecked(false);
    workerEdit->clear();
    workerLabel->clear();
    actionBox->setCurrentIndex(0);
    workstationBox->setCurrentIndex(0);
    if (tableBox->findData(table) < 0) tableBox->addItem(table, table);
    tableBox->setCurrentIndex(tableBox->findData(table));
    rowId_ = rowId;
    reading_ = false;
    showRecords();
    ui::showModal(this);
}

void HistoryWindow::showRecords() {
    const domain::HistoryFilter f = filter();
    // Once the filter no longer carries the id, for example after the table was set back to
    // "(все)", the followed record is forgotten and the label and button below are hidden.
    if (!f.rowId) rowId_.reset();
    rowLabel->setText(rowId_ ? QStringLiteral("Запись %1 № %2").arg(f.table).arg(*rowId_) : QString());
    rowLabel->setVisible(bool(rowId_));
    allRowsButton->setVisible(bool(rowId_));
    model_->showFilter(f);
    // The detail pane is cleared first so that an empty result shows no leftover text; selecting
    // the first row shows its detail again.
    detailPane->clear();
    if (model_->rowCount() > 0) recordGrid->selectRow(0);
}

// The note in brackets appears while the model holds more pages that scrolling down would read.
void HistoryWindow::showCount() {
    countLabel->setText(QStringLiteral("Записей показано: %1%2")
                            .arg(model_->rowCount())
                            .arg(model_->hasMore() ? QStringLiteral(" (ниже — ещё)") : QString()));
}

void HistoryWindow::showDetail() {
    const int row = recordGrid->currentIndex().row();
    // With no current row, or a row past the records, the pane is emptied.
    if (row < 0 || row >= model_->records().size()) {
        detailPane->clear();
        return;
    }
    const domain::HistoryRecord& r = model_->records()[row];
    // Text that is not JSON is shown as it is, other JSON is indented, and a row list shows its
    // column names on one line followed by one row per line.
    const auto pretty = [](const QString& text) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (document.isNull()) return text;
        if (!isRowList(document)) return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
        // A rebuild's rows: the column names once, then a row a line.
        QStringList lines, columns;
        for (const QJsonValue& column : document.object().value(QStringLiteral("columns")).toArray())
            columns << column.toString();
        lines << columns.join(QLatin1Char(','));
        for (const QJsonValue& row : document.object().value(QStringLiteral("rows")).toArray())
            lines << row.toString();
        return lines.join(QLatin1Char('\n'));
    };
    QString text = r.action + QLatin1Char(' ') + r.table;
    if (!r.rowId.isEmpty()) text += QStringLiteral(" № ") + r.rowId;
    if (!r.reason.isEmpty()) text += QStringLiteral("\nПричина: ") + r.reason;
    if (!r.before.isEmpty()) text += QStringLiteral("\nДо:\n") + pretty(r.before);
    if (!r.after.isEmpty()) text += QStringLiteral("\nПосле:\n") + pretty(r.after);
    detailPane->setPlainText(text);
}

void HistoryWindow::pickWorker() {
    const std::optional<ui::ListWindow::Choice> chosen = workers_.pick();
    // A cancelled pick or a worker with id 0 changes nothing. Otherwise the store's number for
    // that worker fills the box, the name appears beside it, and the records reload.
    if (!chosen || chosen->id == 0) return;
    const QString number = history_.workerNumber(chosen->id);
    workerEdit->setText(number);
    workerLabel->setText(chosen->name);
    showRecords();
}

// Forgets the followed record and resets the table to "(все)" without an extra reload, then reads
// once.
void HistoryWindow::showAllRows() {
    rowId_.reset();
    reading_ = true;
    tableBox->setCurrentIndex(0);
    reading_ = false;
    showRecords();
}

void HistoryWindow::exportRecords() {
    // Exports the filter the model last showed rather than the widgets' current state, so edits
    // made since are ignored. Excel stays hidden while cells are written and is shown at the end.
    const domain::HistoryFilter f = model_->filter();
    if (ExcelOpen(QString()) == -1) return;
    ExcelSetVisible(false);
    ExcelNameWorkbook(kCaption);
    const QStringList& titles = domain::historyColumns();
    for (int column = 0; column < titles.size(); ++column)
        if (ExcelWriteCell(1, column + 1, 1, titles[column], true, true, true) == -1) return;
    int row = 1;
    qint64 after = 0;
    const QString caption = exportButton->text();
    // Reads pages of kExportPage records, each keyed by the last record's id; a write returning -1
    // ends the export at once.
    for (;;) {
        const QList<domain::HistoryRecord> page = history_.page(f, after, kExportPage);
        for (const domain::HistoryRecord& r : page) {
            ++row;
            const QStringList values = domain::historyValues(r);
            for (int column = 0; column < values.size(); ++column)
                if (ExcelWriteCell(1, column + 1, row, cut(values[column], kCellChars), true,
                                   column < kBeforeColumn, false) == -1) {
                    exportButton->setText(caption);
                    return;
                }
        }
        // A short page ends the loop; a full last page costs one more read that comes back empty.
        if (page.size() < kExportPage) break;
        after = page.last().id;
        // row - 1 is the number of records written, since row 1 holds the titles.
        exportButton->setText(QStringLiteral("Excel (%1…)").arg(row - 1));
        // Lets the button's progress text repaint while user input is left queued, so no click can
        // act during the export.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    exportButton->setText(caption);
    ExcelSetVisible(true);
}

} // namespace reports
