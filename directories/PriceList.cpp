/*
 * Shows the operation price rows in a grid, opens the price editor for adding and changing rows
 * and the norms window for a row's norms, and serves as the entry editor's picker. pickPriceRow
 * sets the starting row, the base class's pick runs preparePicker, choose and afterPick, and
 * chosen_ carries the picked row back. After an edit, a deletion or accepted norms, the list is
 * read again. exportPrices writes every price row to a new spreadsheet.
 */
#include "directories/PriceList.h"

#include "data/DatasetModel.h"
#include "domain/DirectoryStore.h"
#include "ui/Clock.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "workbook/Excel.h"

namespace directories {

PriceList::PriceList(domain::DirectoryStore& directories, ProductList& products, OperationKindList& kinds,
                     QWidget* parent)
    : ListWindow(directories.priceList(), parent)
    , normsBox(new QCheckBox(QStringLiteral("Цены"), this))
    , exportButton(new QPushButton(QStringLiteral("Excel"), this))
    , directories_(directories)
    , editor_(directories, products, kinds)
    , norms_(directories) {
    setObjectName(QStringLiteral("priceList"));
    setWindowTitle(QStringLiteral("Операции"));
    normsBox->setObjectName(QStringLiteral("normsBox"));
    exportButton->setObjectName(QStringLiteral("exportButton"));

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grid->bind(list(), {
                           {QStringLiteral("marka"), QStringLiteral("Марка"), 220, left},
                           {QStringLiteral("vid"), QStringLiteral("Опреция"), 243, left},
                           {QStringLiteral("cena"), QStringLiteral("Цена (min)"), 74, right},
                           {QStringLiteral("nmn"), QStringLiteral("Вид"), 139, left},
                           {QStringLiteral("id"), QStringLiteral("id"), 64, right, false},
                           {QStringLiteral("i_id"), QStringLiteral("i_id"), 64, right, false},
                           {QStringLiteral("oper_vid"), QStringLiteral("oper_vid"), 64, right, false},
                           {QStringLiteral("norma"), QStringLiteral("Нормы (шт.)"), 76, right},
                       });
    QFont bold = normsBox->font();
    bold.setBold(true);
    normsBox->setFont(bold);
    searchBox->setFixedWidth(200);
    // The check box and "Excel" stand before "Выход" in the bottom row.
    const int exitAt = bottomRow()->indexOf(exitButton);
    bottomRow()->insertWidget(exitAt, exportButton);
    bottomRow()->insertWidget(exitAt, normsBox);
    // Tab follows the row from the search box: "Цены", "Excel", then "Выход".
    setTabOrder(searchBox, normsBox);
    setTabOrder(normsBox, exportButton);
    setTabOrder(exportButton, exitButton);
    setSearch(QStringLiteral("marka"), Match::Anywhere);
    setPickFields(QStringLiteral("vid"), QStringLiteral("id"), false);
    // The grid's minimum size is set before the window fixes its own size from sizeHint, so the
    // window is sized to fit the grid.
    grid->setMinimumSize(grid->contentWidth(), 520);
    ui::on(exportButton, &QPushButton::clicked, this, &PriceList::exportPrices);
    setFixedSize(sizeHint());
}

PriceRow PriceList::currentRow() const {
    const data::Dataset& rows = list();
    const auto field = [&rows](const char* name) { return rows.fieldByName(QLatin1String(name)); };
    // The values follow PriceRow's field order: id, product (i_id), mark, kind (oper_vid),
    // kindName (vid), output (naimen), price (cena). Text fields are trimmed.
    return {
        field("id").asInteger(),       field("i_id").asInteger(),         field("marka").asString().trimmed(),
        field("oper_vid").asInteger(), field("vid").asString().trimmed(), field("naimen").asInteger(),
        field("cena").asFloat()};
}

std::optional<PriceRow> PriceList::pickPriceRow(int standOn) {
    // preparePicker, which pick calls, reads standOn_, so it must be set first.
    standOn_ = standOn;
    // chosen_ is only meaningful when pick returns true, which is the path where choose has filled
    // it.
    if (!pick()) return std::nullopt;
    return chosen_;
}

void PriceList::preparePicker() {
    ListWindow::preparePicker();
    if (standOn_ == 0)
        list().first();
    else
        list().locate(QStringLiteral("id"), standOn_);
}

// "Выбрать" no longer the default, the search box hidden; the list stays open, unfiltered, on the row
// that was chosen or last current.
void PriceList::afterPick() {
    endPicker();
    // The id is read before the filter is lifted, because unfiltering can move the cursor; an
    // empty list gives an invalid value, and then no locate is done.
    const QVariant current = list().isEmpty() ? QVariant() : list().fieldByName(QStringLiteral("id")).value();
    list().setFiltered(false);
    if (current.isValid()) list().locate(QStringLiteral("id"), current);
}

// A pick needs a price row: on an empty list (a search that matches nothing) "Выбрать" does nothing.
void PriceList::choose() {
    if (list().isEmpty()) return;
    chosen_ = currentRow();
    chooseAndClose({chosen_.kindName, chosen_.id});
}

void PriceList::useRow() {
    // Only in directory mode with "Цены" checked does a double click open the norms; in a pick it
    // always chooses.
    if (mode() == Mode::Directory && normsBox->isChecked())
        openNorms();
    else
        changeOrChooseRow();
}

void PriceList::openNorms() {
    if (list().isEmpty()) return;
    // The position is kept so the reread list returns to the same row, and only when the norms
    // window reports Accepted.
    const int at = list().recNo();
    if (norms_.openFor(list().fieldByName(QStringLiteral("id")).asInteger()) == QDialog::Accepted)
        reopenAt(at);
}

void PriceList::add() {
    // The row number is taken before the editor opens, so backTo gets the row that was current
    // even when nothing was saved.
    const int at = list().recNo();
    if (editor_.add()) reopenAt(0);
    backTo(at);
}

void PriceList::change() {
    const int at = list().recNo();
    if (editor_.change(currentRow())) reopenAt(0);
    backTo(at);
}

void PriceList::remove() {
    if (!ui::question(QStringLiteral("Удалить операцию?"))) return;
    // The row is deleted by the current row's id, and the list is then reread from its first
    // position.
    directories_.deletePriceRow(list().fieldByName(QStringLiteral("id")).asInteger());
    reopenAt(0);
}

void PriceList::exportPrices() {
    data::Dataset& rows = directories_.readPriceExport();
    // A result of -1 from ExcelOpen stops the export before anything is written.
    if (ExcelOpen(QString()) == -1) return;
    ExcelNameWorkbook(QStringLiteral("Цены операций на ") +
                      ui::Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    rows.first();
    const QString titles[] = {QStringLiteral("Марка"), QStringLiteral("Операция"), QStringLiteral("Цена"),
                              QStringLiteral("Вид")};
    // Row 1 holds the four titles, so the data starts at row 2: the third price row in the dataset
    // goes to row 4.
    for (int column = 1; column <= 4; ++column)
        ExcelWriteCell(1, column, 1, titles[column - 1], false, false, false);
    int row = 2;
    for (; !rows.eof(); rows.next(), ++row) {
        ExcelWriteCell(1, 1, row, rows.fieldByName(QStringLiteral("marka")).asString(), false, false, false);
        ExcelWriteCell(1, 2, row, rows.fieldByName(QStringLiteral("vid")).asString(), false, false, false);
        // plainNumber turns the price into the cell's text.
        ExcelWriteCell(1, 3, row, data::plainNumber(rows.fieldByName(QStringLiteral("cena")).asFloat()),
                       false, false, false);
        ExcelWriteCell(
            1, 4, row,
            domain::DirectoryStore::outputName(rows.fieldByName(QStringLiteral("naimen")).asInteger()), false,
            false, false);
    }
    // The workbook is shown only after every row is written.
    ExcelSetVisible(true);
}

} // namespace directories
