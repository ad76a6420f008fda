#include "directories/PriceNormsWindow.h"

#include "data/DatasetModel.h"
#include "data/RowWriter.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/EnterKeys.h"
#include "ui/Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace norms {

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

// Cell editors take what the columns hold: whole numbers of up to nine digits, prices with up to
// four decimals.
class NormEditors : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        if (!editor) editor = new QLineEdit(parent);
        const auto* model = static_cast<const data::DatasetModel*>(index.model());
        const bool price = model->columns().at(index.column()).field == kPrice;
        editor->setValidator(new QRegularExpressionValidator(
            QRegularExpression(price ? QStringLiteral("[0-9]{0,9}([.,][0-9]{0,4})?")
                                     : QStringLiteral("[0-9]{0,9}")),
            editor));
        return editor;
    }
};

} // namespace

// The norm rows of the table and, below them, the new row while one is being entered.
class NormsModel : public data::DatasetModel {
public:
    NormsModel(PriceNormsWindow& form, QVector<data::GridColumn> columns)
        : DatasetModel(form.norm, std::move(columns))
        , form_(form) {}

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
        form_.DBGrid1ColExit(index.row(), field, cellValue(field, value.toString()));
        return true;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return hasNewRow() && section == newRow() ? QStringLiteral("*") : QString();
        return DatasetModel::headerData(section, orientation, role);
    }

private:
    PriceNormsWindow& form_;
    bool shown_ = false;
    QHash<QString, QVariant> values_;
};

} // namespace norms

PriceNormsWindow::PriceNormsWindow(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , norm(forms.module.connection, QStringLiteral("accounts_dep.norm"))
    , DBGrid1(new ui::DbGrid(this))
    , Button1(new QPushButton(QStringLiteral("Сохранить"), this))
    , Button2(new QPushButton(QStringLiteral("Удалить"), this))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("Норматив"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    norm.setOrder(QStringLiteral("norma"));

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    model_ = new norms::NormsModel(
        *this,
        {
            {QStringLiteral("norma"), QStringLiteral("Норматив"), 133, right},
            {QStringLiteral("price"), QStringLiteral("Цена"), 105, right, true, QStringLiteral("#0.00#")},
            {QStringLiteral("prize"), QStringLiteral("Премия, %"), 82, right},
        });
    DBGrid1->bind(model_);
    DBGrid1->setItemDelegate(new norms::NormEditors(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DBGrid1->setTabKeyNavigation(true); // Tab moves from cell to cell while norms are typed
    DBGrid1->verticalHeader()->setFixedWidth(16);
    DBGrid1->verticalHeader()->setHighlightSections(true);
    DBGrid1->setFixedSize(133 + 105 + 82 + 16 + 24, 240);
    DBGrid1->installEventFilter(this);

    ui::handleEnter(this, {[this] { return Button1; }, [this] { return DBGrid1; }});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(Button1, &QPushButton::clicked, this, &PriceNormsWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &PriceNormsWindow::Button2Click);
    // Leaving the new row makes it a row of the table, or drops it when nothing was typed.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (previous.isValid() && model_->hasNewRow() && previous.row() == model_->newRow() &&
                    current.row() != previous.row())
                    QMetaObject::invokeMethod(this, &PriceNormsWindow::leaveNewRow, Qt::QueuedConnection);
            });
}

void PriceNormsWindow::openFor(int priceRow) {
    priceRow_ = priceRow;
    model_->forgetNewRow();
    norm.close();
    norm.setFilter(QStringLiteral("o_id=") + QString::number(priceRow));
    norm.setFiltered(true);
    norm.open();
    ui::showModal(this);
}

bool PriceNormsWindow::hasNewRow() const {
    return model_->hasNewRow();
}

void PriceNormsWindow::keepColumn(int column) {
    const int row = model_->hasNewRow() && DBGrid1->currentIndex().row() == model_->newRow()
                        ? model_->newRow()
                        : norm.recNo() - 1;
    if (row >= 0 && column >= 0) DBGrid1->setCurrentIndex(model_->index(row, column));
}

void PriceNormsWindow::appendRow() {
    const int column = std::max(DBGrid1->currentIndex().column(), 0);
    settle();
    model_->showNewRow();
    DBGrid1->setCurrentIndex(model_->index(model_->newRow(), column));
}

void PriceNormsWindow::DBGrid1ColExit(int row, const QString& field, const QVariant& value) {
    DataModule& module = forms_.module;
    if (row < norm.recordCount()) {
        if (norm.recNo() != row + 1) norm.setRecNo(row + 1);
        data::RowWriter(norm).update({{field, value}});
        return;
    }
    // The new row: its first cell inserts the norm, always with this price row's o_id.
    if (model_->newRowId == 0) {
        data::Query insert(module.connection);
        insert.setText(
            QStringLiteral("insert into accounts_dep.norm(o_id, %1) values (:o_id, :value) returning id")
                .arg(field));
        insert.setParam(QStringLiteral("o_id"), priceRow_);
        insert.setParam(QStringLiteral("value"), value);
        insert.open();
        model_->newRowId = insert.fieldByName(QStringLiteral("id")).asInteger();
    } else {
        data::Command update(module.connection);
        update.setText(QStringLiteral("update accounts_dep.norm set %1=:value where id=:id").arg(field));
        update.setParam(QStringLiteral("value"), value);
        update.setParam(QStringLiteral("id"), model_->newRowId);
        update.execute();
    }
    model_->setNewValue(field, value);
}

void PriceNormsWindow::leaveNewRow() {
    if (!model_->hasNewRow() || DBGrid1->currentIndex().row() == model_->newRow()) return;
    if (model_->newRowId == 0) {
        model_->dropNewRow();
        return;
    }
    const int column = DBGrid1->currentIndex().column();
    reread(norm.fieldByName(QStringLiteral("id")).asInteger());
    keepColumn(column);
}

void PriceNormsWindow::settle() {
    const QModelIndex current = DBGrid1->currentIndex();
    if (QWidget* editor = DBGrid1->indexWidget(current)) {
        QAbstractItemDelegate* delegate = DBGrid1->itemDelegateForIndex(current);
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
    norm.close();
    norm.open();
    if (id != 0) norm.locate(QStringLiteral("id"), id);
}

void PriceNormsWindow::Button1Click() {
    settle();
    data::Query& oper = forms_.module.Oper;
    const int at = oper.recNo();
    oper.close();
    oper.open();
    if (oper.recordCount() > 0 && at > 0) oper.setRecNo(std::min(at, oper.recordCount()));
    accept();
}

void PriceNormsWindow::reject() {
    Button1Click();
}

// A new row that holds nothing yet is dropped; a price row keeps its last norm.
void PriceNormsWindow::Button2Click() {
    const bool onNewRow = model_->hasNewRow() && DBGrid1->currentIndex().row() == model_->newRow();
    if (onNewRow && model_->newRowId == 0) {
        model_->dropNewRow();
        return;
    }
    settle();
    if (norm.recordCount() > 1) data::RowWriter(norm).remove();
    norm.refresh();
}

bool PriceNormsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down on the last row starts a new one, unless that row is a new one still empty.
        const bool last = DBGrid1->currentIndex().row() == model_->rowCount() - 1;
        const bool emptyNew = model_->hasNewRow() && model_->newRowId == 0;
        if ((key == Qt::Key_Insert || (key == Qt::Key_Down && last)) && !emptyNew) {
            appendRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
