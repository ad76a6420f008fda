/*
 * Enters many journal entries of one day and shift in a grid, either typed or pasted from a
 * spreadsheet. Each cell is edited in a line made by EntryCellDelegate, whose Enter, Tab and
 * Shift+Tab call finishCell; finishCell commits the cell, keeps an empty row at the bottom,
 * rechecks the grid and opens the neighbouring cell. recheck runs domain::checkRow on every filled
 * row against the references loaded by enter, marks duplicates in the journal, and keeps the
 * results in checked_ by grid row, which showRow paints and showTotal counts. saveRows writes only
 * the rows checked_ holds as valid and rebuilds the grid from the others. layoutProblems_ holds
 * pasted rows of the wrong layout until one of their cells is changed.
 */
#include "journal/FastEntryWindow.h"

#include "data/DatasetModel.h"
#include "data/Sql.h"
#include "ui/Clock.h"
#include "ui/DateField.h"
#include "ui/FieldGuard.h"
#include "ui/Guarded.h"
#include "ui/Marked.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/UnsavedInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace journal {

using domain::CheckedRow;
using domain::EntryField;

namespace {

// These are the background of a cell with a problem, the background of a colour cell that the
// operation closes, and the colour of the message column's text.
const QColor kProblemCell(255, 205, 205);
const QColor kClosedCell(235, 235, 235);
const QColor kProblemText(176, 0, 0);
// The most suggestions the list holds, with exact matches counted first.
constexpr int kMostSuggestions = 50;

// Prices as the entry editor shows them: rounded to four decimals, written with ".".
QString shown(double value) {
    return data::plainNumber(data::sql::price(value).toDouble());
}

// Sums of money as every grid shows them: two decimals, digit groups.
QString money(double value) {
    return data::money(value);
}

// These three columns are the ones whose editors list suggestions and whose Enter takes the chosen
// one.
bool completes(int column) {
    return column == int(EntryField::Worker) || column == int(EntryField::Product) ||
           column == int(EntryField::Operation);
}

// Qt numbers the weekdays from Monday as 1, so 6 and 7 are Saturday and Sunday.
bool isWeekend(const QDate& day) {
    return day.dayOfWeek() >= 6;
}

// Suggestions in list order, those the typed text names exactly first.
struct Suggestions {
    // Each suggestion pairs the text the list shows with the text Enter puts in the cell. all()
    // keeps the order of adding within each group; with 3 exact and 60 beginning matches, it gives
    // the 3 exact ones and then the first 47 of the others.
    QList<std::pair<QString, QString>> exact, beginning;
    void add(bool isExact, const QString& shownText, const QString& taken) {
        (isExact ? exact : beginning) << std::pair{shownText, taken};
    }
    QList<std::pair<QString, QString>> all() const { return (exact + beginning).mid(0, kMostSuggestions); }
};

} // namespace

// The editor of a grid cell: a line (digits only in the number cells) whose Enter, Tab and Shift+Tab
// finish the cell through the window, and whose Up and Down choose among the suggestions.
class EntryCellDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window and calls back into it for suggestions, for finishing
    // a cell and for pasting.
    explicit EntryCellDelegate(FastEntryWindow& window)
        : QStyledItemDelegate(&window)
        , window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int column = index.column();
        // A number cell takes what the editor's box of that field takes, and says so beside it.
        if (const data::NumberRange* range = domain::entryRange(EntryField(column)))
            ui::numberField(editor, *range);
        // Only the user's edits (textEdited, not setText) refresh the list, so neither the text
        // set when the editor opens nor a taken suggestion does. The row is the one the editor was
        // opened on.
        if (completes(column)) {
            ui::on(editor, &QLineEdit::textEdited, editor, [this, editor, row = index.row(), column] {
                window_.showSuggestions(editor, row, column);
            });
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cell's text is written first, so the operation suggestions are filtered by what the
        // cell already holds; an empty cell lists every operation.
        QStyledItemDelegate::setEditorData(editor, index);
        // An operation lists what the row's product offers before anything is typed.
        if (index.column() == int(EntryField::Operation))
            window_.showSuggestions(static_cast<QLineEdit*>(editor), index.row(), index.column());
    }

    // A number cell that refused a keystroke since it was last changed hands nothing to the grid: the
    // rest of a refused number is not taken for the number.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (!ui::fieldSettled(static_cast<QLineEdit*>(editor))) return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // Hands the typed text to the grid and closes the editor.
    void finish(QLineEdit* editor) {
        // commitData makes the view call setModelData, so an unsettled number cell is left
        // unchanged even here.
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // The view installs the delegate as the editor's event filter, so these keys reach it before
    // the line. Returning true keeps Enter, Tab and the arrows away from both the line and the
    // view's own handling.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            // Rows copied from a spreadsheet fill the grid; a plain text goes into the cell.
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only a clipboard holding a tab or a line break counts as rows; any other paste goes
            // on to the line as usual.
            const QString clipboard = QApplication::clipboard()->text();
            if (key->matches(QKeySequence::Paste) &&
                (clipboard.contains(u'\t') || clipboard.contains(u'\n'))) {
                ui::runReported([this] { window_.pasteRows(); });
                return true;
            }
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
                window_.finishCell(editor, true);
                return true;
            case Qt::Key_Backtab:
                window_.finishCell(editor, false);
                return true;
            case Qt::Key_Up:
                window_.moveSuggestion(-1);
                return true;
            case Qt::Key_Down:
                window_.moveSuggestion(1);
                return true;
            default:
                break;
            }
        }
        // Losing focus hides the list, and the base filter then handles the focus loss as usual.
        if (editor && event->type() == QEvent::FocusOut) window_.hideSuggestions();
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    FastEntryWindow& window_;
};

// suggestionList is a child of the window and sits in no layout, so it floats over the grid
// wherever showSuggestions places it.
FastEntryWindow::FastEntryWindow(domain::JournalStore& journal, QWidget* parent)
    : QDialog(parent)
    , dayEdit(new QDateEdit)
    , shiftBox(new QComboBox)
    , dayOffBox(new QCheckBox(QStringLiteral("Выходной")))
    , entryGrid(new QTableWidget(0, kColumns))
    , suggestionList(new QListWidget(this))
    , totalLabel(new QLabel)
    , statusLabel(new QLabel)
    , saveProgress(new QProgressBar)
    , saveButton(new QPushButton(QStringLiteral("Записать")))
    , pasteButton(new QPushButton(QStringLiteral("Вставить")))
    , closeButton(new QPushButton(QStringLiteral("Закрыть")))
    , journal_(journal)
    , delegate_(new EntryCellDelegate(*this)) {
    setObjectName(QStringLiteral("fastEntryWindow"));
    setWindowTitle(QStringLiteral("Быстрый ввод"));
    layOut();
}

void FastEntryWindow::layOut() {
    const std::pair<QObject*, const char*> named[] = {
        {dayEdit, "dayEdit"},
        {shiftBox, "shiftBox"},
        {dayOffBox, "dayOffBox"},
        {entryGrid, "entryGrid"},
        {suggestionList, "suggestionList"},
        {totalLabel, "totalLabel"},
        {statusLabel, "statusLabel"},
        {saveProgress, "saveProgress"},
        {saveButton, "saveButton"},
        {pasteButton, "pasteButton"},
        {closeButton, "closeButton"},
    };
    for (const auto& [object, name] : named)
        object->setObjectName(QString::fromLatin1(name));

    ui::dateField(dayEdit);
    // The item index is the shift less one: shownShift adds the one back, and enter subtracts it.
    shiftBox->addItems({QStringLiteral("Смена №1"), QStringLiteral("Смена №2"), QStringLiteral("Смена №3"),
                        QStringLiteral("Переработка")});
    auto* dayLabel = new QLabel(QStringLiteral("&Дата"));
    dayLabel->setBuddy(dayEdit);
    auto* shiftLabel = new QLabel(QStringLiteral("С&мена"));
    shiftLabel->setBuddy(shiftBox);
    auto* top = new QHBoxLayout;
    top->addWidget(dayLabel);
    top->addWidget(dayEdit);
    top->addSpacing(12);
    top->addWidget(shiftLabel);
    top->addWidget(shiftBox);
    top->addSpacing(12);
    top->addWidget(dayOffBox);
    top->addStretch();
    auto* hint = new QLabel(QStringLiteral("Enter или Tab: следующая ячейка; ↑↓: выбор подсказки; "
                                           "Ctrl+V: вставить строки из таблицы; Ctrl+S: записать"));
    hint->setEnabled(false);
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setWordWrap(true); // on a small screen the hint takes two lines rather than the window's width
    top->addWidget(hint, 1);

    QStringList headers;
    for (int field = 0; field < domain::kEntryFields; ++field)
        headers << domain::fieldCaption(EntryField(field));
    entryGrid->setHorizontalHeaderLabels(headers << QStringLiteral("Цена") << QStringLiteral("Сумма")
                                                 << QStringLiteral("Замечание"));
    // These are the starting widths of the columns in grid order; the last column is stretched to
    // the window.
    const int widths[kColumns] = {170, 210, 210, 45, 60, 45, 50, 60, 75, 300};
    for (int column = 0; column < kColumns; ++column)
        entryGrid->setColumnWidth(column, widths[column]);
    // A number is never cut short: the number columns hold the widest the checks take.
    const std::pair<int, QString> widest[] = {{int(EntryField::Quantity), QStringLiteral("999999999")},
                                              {int(EntryField::Rejects), QStringLiteral("999999999")},
                                              {int(EntryField::Hours), QStringLiteral("9999")},
                                              {PriceColumn, QStringLiteral("99999.9999")},
                                              {SumColumn, money(999999999.99)}};
    // A column narrower than its widest text plus 12 pixels of padding is widened to fit it, while
    // a wider one keeps its width.
    for (const auto& [column, text] : widest)
        entryGrid->setColumnWidth(column, std::max(entryGrid->columnWidth(column),
                                                   entryGrid->fontMetrics().horizontalAdvance(text) + 12));
    entryGrid->horizontalHeader()->setStretchLastSection(true);
    entryGrid->verticalHeader()->setDefaultSectionSize(entryGrid->fontMetrics().height() + 8);
    entryGrid->setItemDelegate(delegate_);
    entryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a cell opens its editor, so typing starts without pressing Enter.
    entryGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::DoubleClicked);
    // With tab navigation off, Tab on the grid itself does not move between cells; inside an
    // editor, the delegate's filter takes Tab instead.
    entryGrid->setTabKeyNavigation(false);
    entryGrid->installEventFilter(this);

    // The list never takes the focus or mouse presses. The editor keeps the focus, Up and Down
    // move the choice through moveSuggestion, and clicks go to whatever lies beneath the list.
    suggestionList->setFocusPolicy(Qt::NoFocus);
    suggestionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    suggestionList->setAttribute(Qt::WA_TransparentForMouseEvents);
    suggestionList->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(saveButton);
    bottom->addWidget(pasteButton);
    bottom->addSpacing(12);
    bottom->addWidget(totalLabel);
    bottom->addSpacing(12);
    bottom->addWidget(statusLabel, 1);
    bottom->addWidget(saveProgress);
    bottom->addWidget(closeButton);
    saveProgress->setFormat(QStringLiteral("Записано %v из %m"));
    saveProgress->setMinimumWidth(220);
    saveProgress->hide();
    // No button becomes the dialog's default, so Enter in the grid never presses "Записать" or
    // "Закрыть".
    for (QPushButton* button : {saveButton, pasteButton, closeButton})
        button->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(entryGrid, 1);
    layout->addLayout(bottom);
    resize(1320, 560);

    ui::watchUnsaved(this, [this] { // rows typed and not yet saved
        for (int row = 0; row < entryGrid->rowCount(); ++row)
            if (!isEmptyRow(row)) return true;
        return false;
    });
    ui::on(saveButton, &QPushButton::clicked, this, &FastEntryWindow::saveRows);
    ui::on(pasteButton, &QPushButton::clicked, this, &FastEntryWindow::pasteRows);
    ui::on(closeButton, &QPushButton::clicked, this, &FastEntryWindow::reject);
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    ui::on(save, &QShortcut::activated, this, &FastEntryWindow::saveRows);
    // A new date sets the day-off mark from the weekend, which the user may then change. Either
    // way the grid is rechecked for the new day.
    ui::on(dayEdit, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        dayOffBox->setChecked(isWeekend(day)); // as the journal marks a weekend
        shiftChanged();
    });
    ui::on(shiftBox, &QComboBox::currentIndexChanged, this, &FastEntryWindow::shiftChanged);
    ui::on(dayOffBox, &QCheckBox::toggled, this, [this](bool dayOff) {
        ui::setMarked(dayOffBox, dayOff, ui::kDayOffRed);
        shiftChanged();
    });
    // Programmatic fills run under QSignalBlocker, so only a user's edit of an entry cell drops
    // the row's layout problem and lets checkRow judge the row again.
    ui::on(entryGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() < domain::kEntryFields) layoutProblems_.remove(item->row());
    });
}

FastEntryWindow::Outcome FastEntryWindow::enter(const domain::ShiftOfDay& start) {
    // The references are loaded anew at every opening. workerNameCounts_ counts the workers per
    // name key, so that suggestionsFor knows which names more than one worker shares.
    references_ = journal_.entryReferences();
    workerNameCounts_.clear();
    for (const domain::Worker& worker : references_.workers())
        ++workerNameCounts_[domain::matchKey(worker.name)];
    {
        // Signals stay blocked while the start is set, so no recheck runs on the previous
        // opening's grid. The shift is clamped to 1..4: 0 selects "Смена №1", and 7 selects
        // "Переработка".
        const QSignalBlocker dayBlocker(dayEdit), shiftBlocker(shiftBox), dayOffBlocker(dayOffBox);
        dayEdit->setDate(start.day);
        shiftBox->setCurrentIndex(std::clamp(start.shift, 1, 4) - 1);
        dayOffBox->setChecked(start.dayOff);
        ui::setMarked(dayOffBox, start.dayOff, ui::kDayOffRed);
    }
    entryGrid->setRowCount(0);
    checked_.clear();
    layoutProblems_.clear();
    saved_ = 0;
    statusLabel->clear();
    keepEmptyLastRow();
    showTotal();
    // showModal returns when the window closes. saved_ then counts the rows written by every save
    // of this opening, and the shift returned is the one shown at that moment, which the user may
    // have changed.
    ui::showModal(this);
    hideSuggestions();
    return {shownShift(), saved_};
}

domain::ShiftOfDay FastEntryWindow::shownShift() const {
    return {dayEdit->date(), shiftBox->currentIndex() + 1, dayOffBox->isChecked()};
}

void FastEntryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activateWindow();
    // Each showing puts the focus in the worker cell of the first row, which enter has made sure
    // exists.
    editCell(0, int(EntryField::Worker));
}

void FastEntryWindow::reject() {
    hideSuggestions();
    // Counts the rows holding any entry text; with none, the window closes without asking.
    int unsaved = 0;
    for (int row = 0; row < entryGrid->rowCount(); ++row)
        if (!isEmptyRow(row)) ++unsaved;
    if (unsaved > 0 &&
        !ui::question(QStringLiteral("Незаписанные строки (%1) будут потеряны. Закрыть окно?").arg(unsaved),
                      QStringLiteral("Быстрый ввод")))
        return;
    QDialog::reject();
}

bool FastEntryWindow::eventFilter(QObject* watched, QEvent* event) {
    // A paste on the grid while no cell is edited always goes to pasteRows, whatever the clipboard
    // holds. Enter on the price, sum or message column opens the row's last entry column instead,
    // since those cells cannot be edited.
    if (watched == entryGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            ui::runReported([this] { pasteRows(); });
            return true;
        }
        // Enter on a cell that is not being edited opens it.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !openEditor() &&
            entryGrid->currentIndex().isValid()) {
            const QModelIndex at = entryGrid->currentIndex();
            editCell(at.row(), std::min(at.column(), domain::kEntryFields - 1));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FastEntryWindow::shiftChanged() {
    const QModelIndex at = entryGrid->currentIndex();
    // The row with the current cell counts as being typed, so its incomplete fields are not
    // flagged.
    recheck(at.isValid() ? at.row() : -1);
}

domain::EntryCells FastEntryWindow::cellsOf(int row) const {
    domain::EntryCells cells;
    // Only the entry columns are read, and a missing item reads as empty text.
    for (int column = 0; column < domain::kEntryFields; ++column) {
        const QTableWidgetItem* item = entryGrid->item(row, column);
        cells.texts[size_t(column)] = item ? item->text().trimmed() : QString();
    }
    return cells;
}

bool FastEntryWindow::isEmptyRow(int row) const {
    // A row is empty when all its entry cells are blank after trimming; the price, sum and message
    // cells do not count.
    const domain::EntryCells cells = cellsOf(row);
    return std::all_of(cells.texts.begin(), cells.texts.end(), [](const QString& t) { return t.isEmpty(); });
}

// Adds at most one row, and only when the last row holds something, so the grid ends in an empty
// row. The computed columns get items that can be selected but not edited; the price and sum are
// right-aligned, as are the entry columns from Colour on. Signals are blocked, so the new items
// raise no itemChanged.
void FastEntryWindow::keepEmptyLastRow() {
    const int rows = entryGrid->rowCount();
    if (rows > 0 && isEmptyRow(rows - 1)) return;
    const QSignalBlocker blocker(entryGrid);
    entryGrid->insertRow(rows);
    for (int column = 0; column < kColumns; ++column) {
        auto* item = new QTableWidgetItem;
        if (column >= domain::kEntryFields) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (column != MessageColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (column >= int(EntryField::Colour)) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        entryGrid->setItem(rows, column, item);
    }
}

// All filled rows are checked on every call, because the duplicate marks depend on the whole list.
// A row's line is its grid row plus one, and checked_ is keyed back by line - 1; empty rows get no
// result, and showRow clears them. The journal as markDuplicates saw it is kept for saveRows.
void FastEntryWindow::recheck(int typingRow) {
    QList<CheckedRow> rows;
    for (int row = 0; row < entryGrid->rowCount(); ++row) {
        if (isEmptyRow(row)) continue;
        // A pasted row of the wrong layout says only that, until it is mended.
        CheckedRow checked;
        if (layoutProblems_.contains(row)) {
            checked.line = row + 1;
            checked.cells = cellsOf(row);
            checked.refuse(std::nullopt, layoutProblems_.value(row));
        } else {
            checked = domain::checkRow(references_, shownShift(), row + 1, cellsOf(row));
        }
        rows << checked;
    }
    journalAsChecked_ = journal_.markDuplicates(rows);
    checked_.clear();
    for (const CheckedRow& row : rows)
        checked_.insert(row.line - 1, row);
    for (int row = 0; row < entryGrid->rowCount(); ++row) {
        const auto at = checked_.constFind(row);
        showRow(row, at == checked_.cend() ? nullptr : &*at, row == typingRow);
    }
    showTotal();
}

// hideIncomplete drops only the kIncompleteEntry message, for the row being typed, while every
// other problem still shows. A cell with a problem is painted red even when it is also a closed
// colour cell.
void FastEntryWindow::showRow(int row, const CheckedRow* checked, bool hideIncomplete) {
    const QSignalBlocker blocker(entryGrid);
    const auto visible = [hideIncomplete](const domain::RowProblem& p) {
        return !hideIncomplete || p.message != domain::kIncompleteEntry;
    };
    // A colour cell counts as closed only once the row's price row is known and its operation is
    // not painting; while no operation is found, the cell stays plain.
    const bool paints =
        checked && checked->priceRow && domain::isPaintingOperation(checked->priceRow->fullText());
    QStringList messages;
    for (int column = 0; column < domain::kEntryFields; ++column) {
        QStringList cellMessages;
        if (checked)
            for (const domain::RowProblem& p : checked->problems)
                if (p.field && int(*p.field) == column && visible(p)) cellMessages << p.message;
        QTableWidgetItem* item = entryGrid->item(row, column);
        const bool closed = column == int(EntryField::Colour) && checked && checked->priceRow && !paints;
        item->setBackground(!cellMessages.isEmpty() ? QBrush(kProblemCell)
                            : closed                ? QBrush(kClosedCell)
                                                    : QBrush());
        item->setToolTip(cellMessages.join(u'\n'));
    }
    if (checked)
        for (const domain::RowProblem& p : checked->problems)
            if (visible(p) && !messages.contains(p.message)) messages << p.message;
    const bool priced = checked && checked->priceRow;
    // The price shows only once a price row is known.
    entryGrid->item(row, PriceColumn)->setText(priced ? shown(checked->unitPrice) : QString());
    // The sum once the quantity and the rejects are numbers the checks take.
    const bool quantityTaken =
        priced && !checked->cells[EntryField::Quantity].isEmpty() &&
        std::none_of(checked->problems.cbegin(), checked->problems.cend(), [](const domain::RowProblem& p) {
            return p.field == EntryField::Quantity || p.field == EntryField::Rejects;
        });
    entryGrid->item(row, SumColumn)->setText(quantityTaken ? money(checked->sum) : QString());
    QTableWidgetItem* message = entryGrid->item(row, MessageColumn);
    // Each message appears once, joined by spaces in the cell and by line breaks in its tooltip.
    message->setText(messages.join(u' '));
    message->setToolTip(messages.join(u'\n'));
    message->setForeground(kProblemText);
}

void FastEntryWindow::showTotal() {
    // Rows missing from checked_, which are the empty ones, count neither way; every held row that
    // is not valid counts as one with errors.
    int valid = 0, marked = 0;
    double sum = 0;
    for (const CheckedRow& row : std::as_const(checked_)) {
        if (row.valid()) {
            ++valid;
            sum += row.sum;
        } else {
            ++marked;
        }
    }
    totalLabel->setText(QStringLiteral("Строк к записи: %1 на сумму %2; с ошибками: %3")
                            .arg(valid)
                            .arg(money(sum))
                            .arg(marked));
}

QList<std::pair<QString, QString>> FastEntryWindow::suggestionsFor(int row, int column,
                                                                   const QString& typed) const {
    // The typed text is compared through domain::matchKey, except that worker numbers are compared
    // with the trimmed text as typed. An empty key gives no worker and no product, but every price
    // row of the row's product begins with the empty key, so the operation column then lists them
    // all.
    const QString key = domain::matchKey(typed);
    const QString digits = typed.trimmed();
    Suggestions found;
    switch (EntryField(column)) {
    case EntryField::Worker:
        if (key.isEmpty()) break;
        for (const domain::Worker& worker : references_.workers()) {
            const QString nameKey = domain::matchKey(worker.name);
            const QString number = worker.number >= 0 ? QString::number(worker.number) : QString();
            const bool exact = nameKey == key || (!number.isEmpty() && number == digits);
            if (!exact && !nameKey.startsWith(key) && (number.isEmpty() || !number.startsWith(digits)))
                continue;
            // A name two workers share is taken as the worker's number.
            const bool sharedName = workerNameCounts_.value(nameKey) > 1 && !number.isEmpty();
            found.add(exact,
                      number.isEmpty() ? worker.name : worker.name + QStringLiteral("  (") + number + u')',
                      sharedName ? number : worker.name);
        }
        break;
    case EntryField::Product:
        if (key.isEmpty()) break;
        for (const domain::Product& product : references_.products()) {
            const QString markKey = domain::matchKey(product.mark);
            if (markKey.startsWith(key)) found.add(markKey == key, product.mark, product.mark);
        }
        break;
    case EntryField::Operation: {
        // The product comes from the row's product cell as the grid holds it, and the operation
        // column lists nothing until that product is found.
        const domain::Match<domain::Product> product = references_.product(cellsOf(row)[EntryField::Product]);
        if (!product.found) break;
        for (const domain::PriceRow& priceRow : references_.priceRows()) {
            if (priceRow.product != product.found->id) continue;
            const QString nameKey = domain::matchKey(priceRow.operationName());
            if (!nameKey.startsWith(key) && !domain::matchKey(priceRow.kind).startsWith(key)) continue;
            // A row is exact when its operation name or its kind matches the typed key in full.
            // The list shows the base price after the name, while the cell gets the name alone.
            found.add(nameKey == key || domain::matchKey(priceRow.kind) == key,
                      priceRow.operationName() + QStringLiteral("  — ") + shown(priceRow.basePrice),
                      priceRow.operationName());
        }
        break;
    }
    default:
        break;
    }
    return found.all();
}

void FastEntryWindow::showSuggestions(QLineEdit* editor, int row, int column) {
    // The list is rebuilt on each call and hidden when nothing matches; otherwise the first
    // suggestion is made current.
    suggestionList->clear();
    for (const auto& [shownText, taken] : suggestionsFor(row, column, editor->text())) {
        auto* item = new QListWidgetItem(shownText, suggestionList);
        item->setData(Qt::UserRole, taken);
    }
    if (suggestionList->count() == 0) {
        suggestionList->hide();
        return;
    }
    suggestionList->setCurrentRow(0);
    const QRect cell = entryGrid->visualRect(entryGrid->model()->index(row, column));
    // The list is tall enough for up to eight rows plus the frame, so a longer list scrolls.
    const int height = std::min(suggestionList->count(), 8) * suggestionList->sizeHintForRow(0) +
                       2 * suggestionList->frameWidth();
    // The list is placed under the cell in window coordinates, or above the cell when it would
    // pass the window's bottom. Its width is the larger of the cell's width and the widest
    // suggestion plus 24.
    QPoint at = entryGrid->viewport()->mapTo(this, cell.bottomLeft());
    if (at.y() + height > this->height())
        at.setY(entryGrid->viewport()->mapTo(this, cell.topLeft()).y() - height);
    suggestionList->setGeometry(at.x(), at.y(),
                                std::max(cell.width(), suggestionList->sizeHintForColumn(0) + 24), height);
    suggestionList->show();
    suggestionList->raise();
}

void FastEntryWindow::hideSuggestions() {
    suggestionList->hide();
    suggestionList->clear();
}

void FastEntryWindow::moveSuggestion(int step) {
    // The choice is clamped at both ends: with three suggestions, Down on the last keeps the last,
    // and Up on the first keeps the first.
    if (!suggestionList->isVisible() || suggestionList->count() == 0) return;
    suggestionList->setCurrentRow(
        std::clamp(suggestionList->currentRow() + step, 0, suggestionList->count() - 1));
}

void FastEntryWindow::finishCell(QLineEdit* editor, bool forward) {
    // A cell that refused a keystroke is not left until it is mended; its note says why.
    if (!ui::fieldSettled(editor)) {
        ui::showFieldNote(editor);
        return;
    }
    const QModelIndex at = entryGrid->currentIndex();
    // Enter takes the chosen suggestion, the first unless Up or Down chose another.
    if (completes(at.column()) && !editor->text().trimmed().isEmpty() && suggestionList->isVisible() &&
        suggestionList->currentItem())
        editor->setText(suggestionList->currentItem()->data(Qt::UserRole).toString());
    delegate_->finish(editor);
    // After the commit: the grid hands the committed text back to the closing editor, which would
    // list its suggestions again.
    hideSuggestions();
    keepEmptyLastRow();
    // The neighbour is found before the recheck, so its row counts as being typed; a row the
    // cursor leaves for another row thus shows its incomplete mark.
    const auto [row, column] = neighbourCell(at.row(), at.column(), forward);
    recheck(row);
    editCell(row, column);
}

// The colour column is passed over in both directions unless the row's product and operation
// resolve to a painting operation, so it is also passed over while either is still unknown.
// Forward from the last entry column goes to the first cell of the next row. Back from the first
// cell goes to the previous row's last entry column, or stays on the first cell in the top row.
std::pair<int, int> FastEntryWindow::neighbourCell(int row, int column, bool forward) const {
    const auto paints = [this](int at) {
        const domain::EntryCells cells = cellsOf(at);
        const domain::Match<domain::Product> product = references_.product(cells[EntryField::Product]);
        if (!product.found) return false;
        const domain::Match<domain::PriceRow> operation =
            references_.operation(product.found->id, cells[EntryField::Operation]);
        return operation.found && domain::isPaintingOperation(operation.found->fullText());
    };
    const int colour = int(EntryField::Colour);
    const int last = domain::kEntryFields - 1;
    if (forward) {
        if (column >= last) return {row + 1, 0};
        const int next = column + 1;
        return {row, next == colour && !paints(row) ? next + 1 : next};
    }
    if (column == 0) return row > 0 ? std::pair{row - 1, last} : std::pair{0, 0};
    // A column past the entry fields steps back into them: min first brings it to kEntryFields, so
    // the previous column is the last entry column.
    const int previous = std::min(column, domain::kEntryFields) - 1;
    return {row, previous == colour && !paints(row) ? previous - 1 : previous};
}

void FastEntryWindow::editCell(int row, int column) {
    while (row >= entryGrid->rowCount())
        keepEmptyLastRow();
    // The cell is made current and scrolled into view before its editor opens.
    const QModelIndex index = entryGrid->model()->index(row, column);
    entryGrid->setCurrentIndex(index);
    entryGrid->scrollTo(index);
    entryGrid->setFocus();
    entryGrid->edit(index);
}

QLineEdit* FastEntryWindow::openEditor() const {
    // Returns the editor open on the current cell, or null when none is open.
    return qobject_cast<QLineEdit*>(entryGrid->indexWidget(entryGrid->currentIndex()));
}

void FastEntryWindow::commitOpenEditor() {
    // Commits the open cell and hides the suggestions, before a paste or a save reads the grid.
    if (QLineEdit* editor = openEditor()) delegate_->finish(editor);
    hideSuggestions();
}

void FastEntryWindow::pasteRows() {
    pasteText(QApplication::clipboard()->text());
}

void FastEntryWindow::pasteText(const QString& text) {
    // An open cell is committed first, so its typed text is not lost under the pasted rows.
    commitOpenEditor();
    bool header = false;
    const QList<domain::ShiftRowCells> rows = domain::readShiftRows(text, &header);
    if (rows.isEmpty()) {
        statusLabel->setText(QStringLiteral("В буфере обмена нет строк таблицы"));
        return;
    }
    // The pasted rows follow the last row that holds anything.
    int row = entryGrid->rowCount();
    // Trailing empty rows are filled over: with rows 0 and 1 filled and row 2 empty, the first
    // pasted row goes into row 2.
    while (row > 0 && isEmptyRow(row - 1))
        --row;
    for (const domain::ShiftRowCells& read : rows) {
        // Once the row before holds text, this call adds an empty row, so the row about to be
        // filled has its items.
        keepEmptyLastRow();
        if (row >= entryGrid->rowCount()) entryGrid->insertRow(row);
        // With signals blocked, the pasted text raises no itemChanged, so a layout problem set for
        // the row stays.
        const QSignalBlocker blocker(entryGrid);
        for (int column = 0; column < domain::kEntryFields; ++column)
            entryGrid->item(row, column)->setText(read.cells.texts[size_t(column)]);
        if (!read.layoutProblem.isEmpty()) {
            // The cells as they came, so the row can be mended where it stands.
            const QList<domain::TextRow> raw = domain::splitTabSeparated(text);
            // The raw lines are matched by line number, and the raw cells overwrite as many entry
            // columns as the line holds.
            for (const domain::TextRow& line : raw)
                if (line.line == read.line)
                    for (int column = 0; column < std::min<int>(line.cells.size(), domain::kEntryFields);
                         ++column)
                        entryGrid->item(row, column)->setText(line.cells[column].trimmed());
            layoutProblems_.insert(row, read.layoutProblem);
        }
        ++row;
    }
    keepEmptyLastRow();
    // All rows are rechecked, with none counted as being typed.
    recheck(-1);
    statusLabel->setText(QStringLiteral("Вставлено строк: %1%2")
                             .arg(rows.size())
                             .arg(header ? QStringLiteral(" (строка заголовка пропущена)") : QString()));
    // Typing goes on in the empty row after them, so no keystroke overwrites a pasted cell.
    editCell(entryGrid->rowCount() - 1, 0);
}

void FastEntryWindow::saveRows() {
    // A cell that refused a keystroke is mended first: what is left of its number is not saved.
    if (QLineEdit* editor = openEditor(); editor && !ui::fieldSettled(editor)) {
        ui::showFieldNote(editor);
        // The status line repeats the cell's note, so the reason stays visible after the note is
        // gone.
        statusLabel->setText(QStringLiteral("Ничего не записано: ") + ui::fieldNote(editor));
        return;
    }
    commitOpenEditor();
    // The recheck with -1 judges every row in full, including the one typed last, before the valid
    // ones are taken.
    recheck(-1);
    QList<CheckedRow> rows;
    for (int row = 0; row < entryGrid->rowCount(); ++row)
        if (checked_.contains(row) && checked_.value(row).valid()) rows << checked_.value(row);
    if (rows.isEmpty()) {
        statusLabel->setText(QStringLiteral("Нет строк без ошибок для записи"));
        return;
    }
    saveProgress->setRange(0, int(rows.size()));
    saveProgress->setValue(0);
    saveProgress->show();
    // The progress bar is hidden on every way out of saveRows, including an exception from the
    // save.
    const auto hideProgress = qScopeGuard([this] { saveProgress->hide(); });
    // Only the Written stage moves the bar, to the number of rows done. The journal as seen at the
    // last recheck goes along with the rows.
    const int saved = journal_.saveShiftRows(rows, ui::Clock::today(), journalAsChecked_, {},
                                             [this](domain::RowStage stage, int done, int) {
                                                 if (stage != domain::RowStage::Written) return;
                                                 saveProgress->setValue(done);
                                                 saveProgress->repaint(); // painted now, not after the save
                                             });
    if (saved == 0) {
        // Refused under the locks (the same entry saved meanwhile elsewhere): nothing was written.
        for (const CheckedRow& row : rows)
            checked_.insert(row.line - 1, row);
        // Every checked row is repainted, this time without hiding incomplete fields.
        for (auto at = checked_.cbegin(); at != checked_.cend(); ++at)
            showRow(at.key(), &at.value(), false);
        showTotal();
        statusLabel->setText(QStringLiteral("Ничего не записано: исправьте отмеченные строки"));
        return;
    }
    // saved_ adds up over all the saves of one opening, and enter returns the total.
    saved_ += saved;
    // The saved rows leave the grid; the others stay, with their marks.
    QList<std::pair<domain::EntryCells, QString>> kept;
    // The kept rows are the non-empty rows that checked_ does not hold as valid, each taken with
    // its layout problem; the valid ones went to the save.
    for (int row = 0; row < entryGrid->rowCount(); ++row)
        if (!isEmptyRow(row) && !(checked_.contains(row) && checked_.value(row).valid()))
            kept << std::pair{cellsOf(row), layoutProblems_.value(row)};
    entryGrid->setRowCount(0);
    layoutProblems_.clear();
    // The grid is built anew from the kept rows, so a layout problem moves with its row: with rows
    // 0 and 2 saved and row 1 kept, row 1 becomes row 0.
    for (int row = 0; row < kept.size(); ++row) {
        keepEmptyLastRow();
        const QSignalBlocker blocker(entryGrid);
        for (int column = 0; column < domain::kEntryFields; ++column)
            entryGrid->item(row, column)->setText(kept[row].first.texts[size_t(column)]);
        if (!kept[row].second.isEmpty()) layoutProblems_.insert(row, kept[row].second);
    }
    keepEmptyLastRow();
    recheck(-1);
    statusLabel->setText(kept.isEmpty() ? QStringLiteral("Записано строк: %1").arg(saved)
                                        : QStringLiteral("Записано строк: %1; остались строки с ошибками: %2")
                                              .arg(saved)
                                              .arg(kept.size()));
    // The cursor goes to the empty row after the kept ones: with two kept rows, that is row 2.
    editCell(kept.size(), 0);
}

} // namespace journal
