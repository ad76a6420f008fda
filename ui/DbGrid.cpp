/*
 * Shows a dataset through a DatasetModel in a read-only table that selects whole rows. The grid's
 * current row and the dataset's record number follow each other both ways, and the syncing_ flag
 * stops each from echoing back into the other. Column widths start from the model's stated widths
 * and are widened by fittedWidth to fit the bold title, the widest sample text and the widest
 * number now shown. Every cell is painted through StyledCells, which applies the window's styler
 * and greys the text while the dataset is stale; a note label then covers the grid's bottom edge.
 */
#include "ui/DbGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>

namespace ui {
namespace {

// A delegate that lets the grid's styler change each cell's font, colours and text before Qt
// paints it.
class StyledCells : public QStyledItemDelegate {
public:
    explicit StyledCells(DbGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!grid_->cellStyler()) return;
        CellStyle style;
        // The style starts from the cell's own font, so a styler that changes only colours keeps
        // that font.
        style.font = option->font;
        grid_->cellStyler()(index.row(), index.column(), style);
        option->font = style.font;
        if (style.text.isValid()) {
            option->palette.setColor(QPalette::Text, style.text);
            // The highlighted text takes the same colour, so a styled cell keeps its colour in the
            // selected row.
            option->palette.setColor(QPalette::HighlightedText, style.text);
        }
        if (style.background.isValid()) option->backgroundBrush = style.background;
        if (style.hideText) option->text.clear();
        // This runs after the styler, so the stale grey overrides any text colour the styler set.
        if (grid_->dataset() && grid_->dataset()->stale()) { // figures that are not current look faded
            option->palette.setColor(QPalette::Text, Qt::gray);
            option->palette.setColor(QPalette::HighlightedText, Qt::lightGray);
        }
    }

private:
    DbGrid* grid_;
};

} // namespace

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
    , staleNote_(new QLabel(this)) {
    staleNote_->setObjectName(QStringLiteral("staleNote"));
    staleNote_->setWordWrap(true);
    staleNote_->setAutoFillBackground(true);
    staleNote_->setStyleSheet(QStringLiteral("background: rgb(255, 236, 200); color: rgb(128, 0, 0); "
                                             "font-weight: bold; padding: 2px 6px;"));
    staleNote_->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font's line height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setHighlightSections(false);
    // The minimum section size of 1 lets stated widths below Qt's default minimum stand.
    horizontalHeader()->setMinimumSectionSize(1); // narrow columns keep their width
    // Tab leaves the grid for the window's next control instead of walking its cells.
    setTabKeyNavigation(false);
    setItemDelegate(new StyledCells(this));
}

void DbGrid::bind(data::Dataset& dataset, QVector<data::GridColumn> columns) {
    bind(new data::DatasetModel(dataset, std::move(columns), this));
}

void DbGrid::bind(data::DatasetModel* model) {
    data::Dataset& dataset = model->dataset();
    // Taking ownership here lets the grid delete this model when a later bind replaces it.
    model->setParent(this);
    auto* old = model_;
    QItemSelectionModel* oldSelection = selectionModel(); // setModel makes a new one and keeps this
    model_ = model;
    setModel(model_);
    // The old selection model is freed only once setModel has installed the new one, so the view
    // never points at a deleted selection model.
    delete oldSelection;
    // Rebinding the same model must not delete the model just installed.
    if (old != model_) delete old;
    applyColumns();
    // After each reset of the model, the widths are fitted to the new rows and the dataset's
    // current record is selected again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        syncToDataset();
    });
    // A grid bound to another dataset stops following the one it showed before.
    disconnect(datasetMoves_);
    datasetMoves_ = connect(&dataset, &data::Dataset::currentChanged, this, [this](int) { syncToDataset(); });
    disconnect(datasetStale_);
    datasetStale_ = connect(&dataset, &data::Dataset::staleChanged, this, [this](bool) { showStale(); });
    showStale();
    // A click or key move in the grid moves the dataset: grid row 0 is record 1. The syncing_ flag
    // keeps the dataset's currentChanged signal from running syncToDataset in return.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid()) return;
                syncing_ = true;
                model_->dataset().setRecNo(current.row() + 1);
                syncing_ = false;
            });
    syncToDataset();
}

void DbGrid::applyColumns() {
    if (!model_) return;
    const auto& cols = model_->columns();
    for (int i = 0; i < cols.size(); ++i) {
        setColumnHidden(i, !cols[i].visible);
        // A visible column takes the larger of its stated and fitted widths: a stated width of 60
        // and a number needing 72 give 72. A hidden column keeps its stated width.
        setColumnWidth(i, cols[i].visible ? std::max(cols[i].width, fittedWidth(i)) : cols[i].width);
    }
}

// Sizes the text as the style sizes an item cell, using the grid's own option with a bold font, so
// the result includes the cell's margins.
int DbGrid::cellWidth(const QString& text) const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.font.setBold(true);
    option.fontMetrics = QFontMetrics(option.font);
    option.text = text;
    option.features |= QStyleOptionViewItem::HasDisplay;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width() +
           (showGrid() ? 1 : 0);
}

namespace {

// A value counts as a number if it is a numeric variant or a string that parses as a double. So
// "12.5" stored as text is measured, while "12a" is not.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    case QMetaType::QString: {
        bool number = false;
        value.toString().toDouble(&number);
        return number;
    }
    default:
        return false;
    }
}

} // namespace

int DbGrid::fittedWidth(int column) const {
    if (!model_ || isColumnHidden(column)) return 0;
    // The title as the header draws it: bold, between the header's margins.
    int width = horizontalHeader()->sectionSizeHint(column);
    const QString& widest = model_->columns().at(column).widest;
    if (!widest.isEmpty()) width = std::max(width, cellWidth(widest));
    // The widest number the column shows now.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QString widestNumber;
    int widestAdvance = 0;
    // Measuring a text shapes it, the dearest step here: a column's numbers repeat (quantities, prices),
    // so each different text is measured once.
    QSet<QString> measured;
    for (int row = 0; row < model_->rowCount(); ++row) {
        // Only values whose raw form is a number count, and their displayed text is what gets
        // measured, so the width follows the text as formatted.
        if (!isNumber(model_->rawValue(row, column))) continue;
        const QString text = model_->data(model_->index(row, column), Qt::DisplayRole).toString();
        if (measured.contains(text)) continue;
        measured.insert(text);
        const int advance = metrics.horizontalAdvance(text);
        // The winner is chosen by bare text advance, and only that one text is then sized with
        // cell margins by cellWidth.
        if (advance > widestAdvance) {
            widestAdvance = advance;
            widestNumber = text;
        }
    }
    // When the column holds no number, the width stays that of the title or the widest sample.
    if (!widestNumber.isEmpty()) width = std::max(width, cellWidth(widestNumber));
    return width;
}

int DbGrid::contentWidth() const {
    // Both frame edges and the vertical scroll bar's width are counted whether or not the bar is
    // showing, so the width still suffices when the rows overflow.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisibleTo(this)) width += verticalHeader()->width();
    for (int i = 0; model_ && i < model_->columnCount(); ++i)
        if (!isColumnHidden(i)) width += columnWidth(i);
    return width;
}

void DbGrid::setCellStyle(CellStyler styler) {
    styler_ = std::move(styler);
    // The viewport repaints at once, so the new styler applies to the cells already shown.
    viewport()->update();
}

void DbGrid::syncToDataset() {
    if (!model_ || syncing_) return;
    syncing_ = true;
    // recNo is 1-based, so record 1 is grid row 0. A recNo of 0 gives row -1 and clears the
    // selection.
    const int row = model_->dataset().recNo() - 1;
    if (row >= 0 && row < model_->rowCount()) {
        int column = 0;
        // The current index goes to the first visible column, so it never sits in a hidden one.
        // When every column is hidden, the std::min keeps it on the last column.
        while (column < model_->columnCount() && isColumnHidden(column))
            ++column;
        const QModelIndex idx = model_->index(row, std::min(column, model_->columnCount() - 1));
        selectionModel()->setCurrentIndex(idx,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    syncing_ = false;
}

void DbGrid::showStale() {
    const data::Dataset* shown = dataset();
    // The note is hidden when the grid has no dataset or its rows are current.
    if (!shown || !shown->stale()) {
        staleNote_->hide();
    } else {
        staleNote_->setText(
            shown->readAt().isValid()
                ? QStringLiteral("Данные не обновлены: показано прочитанное в %1. Обновите окно, когда база "
                                 "данных ответит.")
                      .arg(shown->readAt().toString(QStringLiteral("HH:mm:ss")))
                : QStringLiteral("Данные не прочитаны: база данных не ответила. Обновите окно, когда она "
                                 "ответит."));
        placeStaleNote();
        staleNote_->show();
        // raise() keeps the note above the viewport, which is also a child of the grid.
        staleNote_->raise();
    }
    viewport()->update();
}

void DbGrid::placeStaleNote() {
    // The note sits on the viewport's bottom edge at the viewport's full width. With a viewport
    // from y 0 to 299 and a note 40 high, the note starts at y 260.
    const QRect area = viewport()->geometry();
    const int height = staleNote_->heightForWidth(area.width());
    staleNote_->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

void DbGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // A hidden note is placed when it is next shown, so only a visible note has to follow resizes.
    if (staleNote_->isVisible()) placeStaleNote();
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The signal fires only for a double click on a row, not for one on the empty space below the
    // rows.
    if (indexAt(event->position().toPoint()).isValid()) Q_EMIT rowDoubleClicked();
}

} // namespace ui
