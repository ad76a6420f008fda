#include "directories/PriceNormsWindow.h"

#include "data/DatasetModel.h"
#include "domain/DirectoryStore.h"
#include "ui/EnterKeys.h"
#include "ui/FieldGuard.h"
#include "ui/Guarded.h"
#include "ui/Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace directories {

namespace {

const QString kPrice = QStringLiteral("price");

// What a cell's text means: empty is no value; a price may be typed with "," or ".".
QVariant cellValue(const QString& field, const QString& text) {
    const QString typed = text.trimmed();
    const bool price = field == kPrice;
    if (typed.isEmpty()) return QVariant(QMetaType(price ? QMetaType::Double : QMetaType::Int));
    if (price) return QString(typed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return typed.toInt();
}

// Cell editors take what the columns' fields take (data/FieldRanges.h): the norm quantity and the
// premium whole numbers, the price with up to four decimals, each in its range.
class NormEditors : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!editor) editor = new QLineEdit(parent);
        const auto* model = static_cast<const data::DatasetModel*>(index.model());
        const QString& field = model->columns().at(index.column()).field;
        ui::numberField(editor, field == kPrice                   ? data::fields::kNormPrice
                                : field == QLatin1String("prize") ? data::fields::kNormPremium
                                                                  : data::fields::kNormQuantity);
        return editor;
    }

    // A cell that refused a keystroke since it was last changed stores nothing and is not left by
    // Enter or Tab until it is mended (or given up with Esc); its note says why.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (ui::fieldSettled(static_cast<QLineEdit*>(editor)))
            QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        // Nor is it closed by a click elsewhere: "Сохранить" then names the field.
        if (editor && event->type() == QEvent::FocusOut && !ui::fieldSettled(editor)) return true;
        if (editor && event->type() == QEvent::KeyPress && !ui::fieldSettled(editor)) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                ui::showFieldNote(editor);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

// The norm rows of the table and, below them, the new row while one is being entered.
class NormsModel : public data::DatasetModel {
public:
    NormsModel(PriceNormsWindow& window, QVector<data::GridColumn> columns)
        : DatasetModel(window.norms(), std::move(columns))
        , window_(window) {}

    int newRow() const { return dataset().recordCount(); }
    // The new row is shown while entered, and always when the price row has no norms.
    bool hasNewRow() const { return shown_ || (dataset().active() && dataset().recordCount() == 0); }
    // The new row's norm once its first cell is stored (0 before).
    int newRowId = 0;

    void showNewRow() {
        if (hasNewRow()) return;
        beginInsertRows({}, newRow(), newRow());
        shown_ = true;
        endInsertRows();
    }
    void dropNewRow() {
        const bool listed = shown_ && dataset().recordCount() > 0;
        if (listed) beginRemoveRows({}, newRow(), newRow());
        forgetNewRow();
        if (listed) endRemoveRows();
    }
    // Before the table is read again (which resets the grid).
    void forgetNewRow() {
        shown_ = false;
        newRowId = 0;
        values_.clear();
    }
    void setNewValue(const QString& field, const QVariant& value) {
        values_.insert(field, value);
        const int column = columnOf(field);
        Q_EMIT dataChanged(index(newRow(), column), index(newRow(), column));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : dataset().recordCount() + (hasNewRow() ? 1 : 0);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return DatasetModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const data::GridColumn& column = columns().at(index.column());
        const bool isNew = index.row() >= dataset().recordCount();
        const QVariant value = isNew ? values_.value(column.field) : rawValue(index.row(), index.column());
        switch (role) {
        case Qt::EditRole:
            return data::displayText(value);
        case Qt::DisplayRole:
            return data::displayText(value, column.mask);
        default:
            return DatasetModel::data(index, role);
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        const QString& field = columns().at(index.column()).field;
        if (data(index, Qt::EditRole).toString() == value.toString().trimmed()) return true; // unchanged
        window_.storeCell(index.row(), field, cellValue(field, value.toString()));
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return hasNewRow() && section == newRow() ? QStringLiteral("*") : QString();
        return DatasetModel::headerData(section, orientation, role);
    }

private:
    PriceNormsWindow& window_;
    bool shown_ = false;
    QHash<QString, QVariant> values_;
};

PriceNormsWindow::PriceNormsWindow(domain::DirectoryStore& directories, QWidget* parent)
    : QDialog(parent)
    , grid(new ui::DbGrid(this))
    , saveButton(new QPushButton(QStringLiteral("Сохранить"), this))
    , deleteButton(new QPushButton(QStringLiteral("Удалить"), this))
    , directories_(directories)
    , norms_(directories.norms()) {
    setObjectName(QStringLiteral("priceNorms"));
    setWindowTitle(QStringLiteral("Норматив"));
    grid->setObjectName(QStringLiteral("grid"));
    saveButton->setObjectName(QStringLiteral("saveButton"));
    deleteButton->setObjectName(QStringLiteral("deleteButton"));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    model_ = new NormsModel(*this, {
                                       {QStringLiteral("norma"), QStringLiteral("Норматив"), 133, right},
                                       {QStringLiteral("price"), QStringLiteral("Цена"), 105, right, true,
                                        QStringLiteral("#0.00#")},
                                       {QStringLiteral("prize"), QStringLiteral("Премия, %"), 82, right},
                                   });
    grid->bind(model_);
    grid->setItemDelegate(new NormEditors(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing into a cell replaces its value. A click on the current cell does not start a delayed edit:
    // the keys typed right after it would go to the grid's search instead of the cell.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->setTabKeyNavigation(true); // Tab moves from cell to cell while norms are typed
    grid->verticalHeader()->setFixedWidth(16);
    grid->verticalHeader()->setHighlightSections(true);
    grid->setFixedSize(133 + 105 + 82 + 16 + 24, 240);
    grid->installEventFilter(this);

    ui::handleEnter(this, {[this] { return saveButton; }, [this] { return grid; }});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(deleteButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    ui::on(saveButton, &QPushButton::clicked, this, &PriceNormsWindow::save);
    ui::on(deleteButton, &QPushButton::clicked, this, &PriceNormsWindow::deleteNorm);
    // Leaving the new row makes it a row of the table, or drops it when nothing was typed.
    ui::on(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
           [this](const QModelIndex& current, const QModelIndex& previous) {
               if (previous.isValid() && model_->hasNewRow() && previous.row() == model_->newRow() &&
                   current.row() != previous.row())
                   ui::later(this, [this] { leaveNewRow(); });
           });
}

int PriceNormsWindow::openFor(int priceRow) {
    priceRow_ = priceRow;
    model_->forgetNewRow();
    directories_.readNorms(priceRow);
    return ui::showModal(this);
}

bool PriceNormsWindow::hasNewRow() const {
    return model_->hasNewRow();
}

void PriceNormsWindow::keepColumn(int column) {
    const int row = model_->hasNewRow() && grid->currentIndex().row() == model_->newRow()
                        ? model_->newRow()
                        : norms_.recNo() - 1;
    if (row >= 0 && column >= 0) grid->setCurrentIndex(model_->index(row, column));
}

void PriceNormsWindow::appendRow() {
    const int column = std::max(grid->currentIndex().column(), 0);
    settle();
    model_->showNewRow();
    grid->setCurrentIndex(model_->index(model_->newRow(), column));
}

void PriceNormsWindow::storeCell(int row, const QString& field, const QVariant& value) {
    if (row < norms_.recordCount()) {
        if (norms_.recNo() != row + 1) norms_.setRecNo(row + 1);
        directories_.setCurrentNorm(field, value);
        return;
    }
    // The new row: its first cell inserts the norm, always with this price row's o_id.
    if (model_->newRowId == 0)
        model_->newRowId = directories_.addNorm(priceRow_, field, value);
    else
        directories_.setNorm(model_->newRowId, field, value);
    model_->setNewValue(field, value);
}

void PriceNormsWindow::leaveNewRow() {
    if (!model_->hasNewRow() || grid->currentIndex().row() == model_->newRow()) return;
    if (model_->newRowId == 0) {
        model_->dropNewRow();
        return;
    }
    const int column = grid->currentIndex().column();
    reread(norms_.fieldByName(QStringLiteral("id")).asInteger());
    keepColumn(column);
}

void PriceNormsWindow::settle() {
    const QModelIndex current = grid->currentIndex();
    if (QWidget* editor = grid->indexWidget(current)) {
        QAbstractItemDelegate* delegate = grid->itemDelegateForIndex(current);
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    if (model_->newRowId != 0)
        reread(model_->newRowId);
    else
        model_->dropNewRow();
}

void PriceNormsWindow::reread(int id) {
    model_->forgetNewRow();
    directories_.rereadNorms();
    if (id != 0) norms_.locate(QStringLiteral("id"), id);
}

// What was typed is stored; the price list reads its prices and norm counts again. A cell that refused
// a keystroke is named instead, and the window stays open.
void PriceNormsWindow::save() {
    if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex())))
        if (!ui::fieldsAcceptable({editor})) return;
    settle();
    accept();
}

void PriceNormsWindow::reject() {
    save();
}

// A new row that holds nothing yet is dropped; a price row keeps its last norm.
void PriceNormsWindow::deleteNorm() {
    const bool onNewRow = model_->hasNewRow() && grid->currentIndex().row() == model_->newRow();
    if (onNewRow && model_->newRowId == 0) {
        model_->dropNewRow();
        return;
    }
    settle();
    if (norms_.recordCount() > 1) directories_.deleteCurrentNorm();
    norms_.refresh();
}

bool PriceNormsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down on the last row starts a new one, unless that row is a new one still empty.
        const bool last = grid->currentIndex().row() == model_->rowCount() - 1;
        const bool emptyNew = model_->hasNewRow() && model_->newRowId == 0;
        if ((key == Qt::Key_Insert || (key == Qt::Key_Down && last)) && !emptyNew) {
            ui::runReported([this] { appendRow(); }); // it stores the row being left
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace directories
