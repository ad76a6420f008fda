/*
 * Edits one journal entry in a dialog. add empties the fields for the journal's day, and change
 * fills them from an EntryRow; both end in editAt, which runs the dialog through edit and returns
 * whether a save succeeded meanwhile. The worker and operation pickers set the ids and prices held
 * in members, which recompute and entrySum show in the "Цена база", "Цена итог" and "Сумма" boxes
 * as the quantity, hours and rejects are left. save checks the fields through entryAcceptable,
 * builds a domain::JournalEntry from the members and the typed numbers, and hands it to
 * JournalStore::save.
 */
#include "journal/EntryEditor.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Sql.h"
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "domain/EntryMoney.h"
#include "domain/EntryRules.h"
#include "domain/JournalStore.h"
#include "ui/Clock.h"
#include "ui/DateField.h"
#include "ui/EnterKeys.h"
#include "ui/FieldGuard.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QEvent>
#include <QGridLayout>

namespace journal {

namespace {

// Prices as the editor shows them: rounded to four decimals, written with ".".
QString shown(double value) {
    // The value goes through data::sql::price, back to a double and only then to
    // data::plainNumber, so the box shows the rounding of the price text rather than the raw
    // double.
    return data::plainNumber(data::sql::price(value).toDouble());
}

} // namespace

// Each column is looked up by name in the dataset's current row, and the text columns are trimmed.
// The quantity is read both as a number and as its text; the text is what change puts back into
// the quantity box.
EntryRow EntryRow::current(const data::Dataset& list) {
    const auto field = [&list](const char* name) { return list.fieldByName(QString::fromLatin1(name)); };
    EntryRow row;
    row.id = field("id").asInteger();
    row.worker = field("w_id").asInteger();
    row.workerName = field("fio").asString().trimmed();
    row.product = field("i_id").asInteger();
    row.mark = field("marka").asString().trimmed();
    row.priceRow = field("o_id").asInteger();
    row.kind = field("vid").asString().trimmed();
    row.output = field("naimen").asInteger();
    row.price = field("cena").asFloat();
    row.quantity = field("kol_vo").asFloat();
    row.quantityText = field("kol_vo").asString().trimmed();
    row.rejectsText = field("brak").asString().trimmed();
    row.hours = field("time").asInteger();
    row.colour = field("color").asString().trimmed();
    row.day = field("data").asDate();
    return row;
}

// Every field widget is a child of the base window's fields group box. The hours and rejects boxes
// start at "0": focusNextToFill counts that as still to fill for the hours, but as filled for the
// rejects.
EntryEditor::EntryEditor(domain::JournalStore& journal, directories::WorkerList& workers,
                         directories::PriceList& prices, QWidget* parent)
    : EditorWindow(QStringLiteral("Закрыто мастером"), parent)
    , workerLabel(new QLabel(QStringLiteral("ФИО"), fields))
    , workerBox(new QLineEdit(fields))
    , workerButton(new QPushButton(QStringLiteral("..."), fields))
    , operationLabel(new QLabel(QStringLiteral("Операция"), fields))
    , operationBox(new QLineEdit(fields))
    , operationButton(new QPushButton(QStringLiteral("..."), fields))
    , quantityLabel(new QLabel(QStringLiteral("Кол-во"), fields))
    , quantityBox(new QLineEdit(fields))
    , hoursLabel(new QLabel(QStringLiteral("Время"), fields))
    , hoursBox(new QLineEdit(QStringLiteral("0"), fields))
    , colourLabel(new QLabel(QStringLiteral("Цвет"), fields))
    , colourBox(new QLineEdit(fields))
    , dateLabel(new QLabel(QStringLiteral("Дата"), fields))
    , dateEdit(new QDateEdit(fields))
    , rejectsLabel(new QLabel(QStringLiteral("Брак"), fields))
    , rejectsBox(new QLineEdit(QStringLiteral("0"), fields))
    , basePriceLabel(new QLabel(QStringLiteral("Цена база"), fields))
    , basePriceBox(new QLineEdit(fields))
    , unitPriceLabel(new QLabel(QStringLiteral("Цена итог"), fields))
    , unitPriceBox(new QLineEdit(fields))
    , sumLabel(new QLabel(QStringLiteral("Сумма"), fields))
    , sumBox(new QLineEdit(fields))
    , journal_(journal)
    , workers_(workers)
    , prices_(prices) {
    setObjectName(QStringLiteral("entryEditor"));
    layOut();
    // The "..." buttons open the pickers directly; the read-only boxes beside them open the same
    // pickers through eventFilter on a mouse press.
    ui::on(workerButton, &QPushButton::clicked, this, &EntryEditor::pickWorker);
    ui::on(operationButton, &QPushButton::clicked, this, &EntryEditor::pickOperation);
}

void EntryEditor::layOut() {
    // Object names let each widget be found by name with findChild, so every widget added to the
    // editor needs an entry here.
    const std::pair<QWidget*, const char*> named[] = {
        {workerLabel, "workerLabel"},
        {workerBox, "workerBox"},
        {workerButton, "workerButton"},
        {operationLabel, "operationLabel"},
        {operationBox, "operationBox"},
        {operationButton, "operationButton"},
        {quantityLabel, "quantityLabel"},
        {quantityBox, "quantityBox"},
        {hoursLabel, "hoursLabel"},
        {hoursBox, "hoursBox"},
        {colourLabel, "colourLabel"},
        {colourBox, "colourBox"},
        {dateLabel, "dateLabel"},
        {dateEdit, "dateEdit"},
        {rejectsLabel, "rejectsLabel"},
        {rejectsBox, "rejectsBox"},
        {basePriceLabel, "basePriceLabel"},
        {basePriceBox, "basePriceBox"},
        {unitPriceLabel, "unitPriceLabel"},
        {unitPriceBox, "unitPriceBox"},
        {sumLabel, "sumLabel"},
        {sumBox, "sumBox"},

    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    fields->setStyleSheet(QStringLiteral("QGroupBox, QLabel { font-weight: bold; }"));
    // The picked boxes cannot be typed in or tabbed to, and the event filter installed here turns
    // a press on them into the picker.
    for (QLineEdit* picked : {workerBox, operationBox}) {
        picked->setReadOnly(true);
        picked->setFocusPolicy(Qt::NoFocus);
        picked->installEventFilter(this);
        ui::showFromStart(picked); // the worker's name and the product's mark come first
    }
    for (QLineEdit* price : {basePriceBox, unitPriceBox, sumBox}) {
        price->setReadOnly(true);
        // With click focus only, Tab passes these computed boxes by, but a click still reaches
        // them.
        price->setFocusPolicy(Qt::ClickFocus);
        price->setAlignment(Qt::AlignRight);
    }
    // Whole numbers of the entry's ranges (data/FieldRanges.h), shared with the fast entry grid and
    // the import.
    ui::numberField(quantityBox, data::fields::kQuantity);
    ui::numberField(rejectsBox, data::fields::kRejects);
    ui::numberField(colourBox, data::fields::kColour);
    ui::numberField(hoursBox, data::fields::kEntryHours);
    // Leaving any of these three boxes redraws the prices and the sum through eventFilter. The
    // colour box is not watched, because the colour enters no sum.
    for (QLineEdit* left : {quantityBox, rejectsBox, hoursBox})
        left->installEventFilter(this);
    workerBox->setMinimumWidth(320);
    ui::dateField(dateEdit);
    for (QPushButton* dots : {workerButton, operationButton})
        dots->setFixedWidth(28);

    // The worker and operation boxes span four columns with their "..." in the sixth. Below them
    // come the quantity beside the hours, the date beside the colour, then the rejects, both
    // prices, and the sum alone under "Цена итог".
    auto* grid = new QGridLayout(fields);
    grid->addWidget(workerLabel, 0, 0);
    grid->addWidget(workerBox, 0, 1, 1, 4);
    grid->addWidget(workerButton, 0, 5);
    grid->addWidget(operationLabel, 1, 0);
    grid->addWidget(operationBox, 1, 1, 1, 4);
    grid->addWidget(operationButton, 1, 5);
    grid->addWidget(quantityLabel, 2, 0);
    grid->addWidget(quantityBox, 2, 1);
    grid->addWidget(hoursLabel, 2, 2);
    grid->addWidget(hoursBox, 2, 3);
    grid->addWidget(colourLabel, 3, 2);
    grid->addWidget(colourBox, 3, 3);
    grid->addWidget(dateLabel, 3, 0);
    grid->addWidget(dateEdit, 3, 1);
    grid->addWidget(rejectsLabel, 4, 0);
    grid->addWidget(rejectsBox, 4, 1);
    grid->addWidget(basePriceLabel, 5, 0);
    grid->addWidget(basePriceBox, 5, 1);
    grid->addWidget(unitPriceLabel, 5, 2);
    grid->addWidget(unitPriceBox, 5, 3);
    grid->addWidget(sumLabel, 6, 2);
    grid->addWidget(sumBox, 6, 3);

    saveButton->setText(QStringLiteral("Запись"));
    // The tab order runs only through the buttons and the typed boxes, from the worker's "..." to
    // the cancel button, so the read-only boxes stay out of it.
    setFirstField(workerButton);
    setTabOrder(workerButton, operationButton);
    setTabOrder(operationButton, quantityBox);
    setTabOrder(quantityBox, hoursBox);
    setTabOrder(hoursBox, colourBox);
    setTabOrder(colourBox, dateEdit);
    setTabOrder(dateEdit, rejectsBox);
    setTabOrder(rejectsBox, saveButton);
    setTabOrder(saveButton, cancelButton);
    // The dialog is fixed to the size the finished layout asks for, so it cannot be resized.
    setFixedSize(sizeHint());
}

// saved_ is reset before each opening and set only by a save that reached WriteResult::Done. The
// value read once edit returns therefore says whether this opening saved; an opening closed
// without such a save returns false.
bool EntryEditor::editAt(Mode mode, const QString& title, const JournalPlace& place) {
    place_ = place;
    saved_ = false;
    edit(mode, title);
    return saved_;
}

bool EntryEditor::add(const JournalPlace& place) {
    dateEdit->setDate(place.day);
    for (QLineEdit* box : {workerBox, operationBox, quantityBox, colourBox})
        box->clear();
    rejectsBox->setText(QStringLiteral("0"));
    hoursBox->setText(QStringLiteral("0"));
    // Zero, so that the operation picker of a new entry stands on no particular price row.
    entryPriceRow_ = 0;
    return editAt(Mode::Add, QStringLiteral("Заведение новой позиции (11)"), place);
}

bool EntryEditor::change(const EntryRow& entry, const JournalPlace& place) {
    // unitPrice_ is set before the sum box is filled, because entrySum reads it. The entry's saved
    // price stands as the unit price here, rather than one derived from the journal's day off and
    // shift.
    entryId_ = entry.id;
    entryPriceRow_ = entry.priceRow;
    unitPrice_ = entry.price;
    unitPriceBox->setText(shown(unitPrice_));
    dateEdit->setDate(entry.day);
    workerBox->setText(entry.workerName);
    operationBox->setText(domain::operationText(entry.mark, entry.kind, entry.output));
    quantityBox->setText(entry.quantityText);
    rejectsBox->setText(entry.rejectsText);
    sumBox->setText(entrySum());
    workerId_ = entry.worker;
    productId_ = entry.product;
    operationId_ = entry.priceRow;
    hoursBox->setText(QString::number(entry.hours));
    // The colour rule runs before the colour is written, since it empties the box for a
    // non-painting kind; the colour is then restored only for a painting kind.
    applyColourRule(domain::isPaintingOperation(entry.kind));
    if (domain::isPaintingOperation(entry.kind)) colourBox->setText(entry.colour);
    // "Цена база" shows the entry's own price row until another operation is picked.
    basePrice_ = journal_.basePrice(operationId_);
    basePriceBox->setText(shown(basePrice_));
    return editAt(Mode::Change, QStringLiteral("Изменение данных о позиции (11)"), place);
}

// A press on a picked box opens its picker through ui::runReported. Leaving the quantity or the
// hours recomputes the prices and the sum, while leaving the rejects redraws only the sum, as the
// rejects change no price. Every event still goes on to QDialog::eventFilter, so none is swallowed
// here.
bool EntryEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == workerBox) ui::runReported([this] { pickWorker(); });
        if (watched == operationBox) ui::runReported([this] { pickOperation(); });
    } else if (event->type() == QEvent::FocusOut && (watched == quantityBox || watched == hoursBox)) {
        recompute();
    } else if (event->type() == QEvent::FocusOut && watched == rejectsBox) {
        sumBox->setText(entrySum());
    }
    return QDialog::eventFilter(watched, event);
}

void EntryEditor::pickWorker() {
    // A cancelled pick, with no worker returned, leaves the name, the id and the focus as they
    // were.
    if (const auto worker = workers_.pick()) {
        workerBox->setText(worker->name);
        workerId_ = worker->id;
        focusNextToFill(workerButton);
    }
}

// Back from a picker the focus goes on to what is still to be filled, in the order of the fields: an
// empty box, or a quantity or hours still at the "0" the editor puts there; once all are filled, to
// "Запись". Enter then never opens the picker again.
void EntryEditor::focusNextToFill(QWidget* picked) {
    // Each lambda builds a check over one box, and the check runs only when ui::focusNextToFill
    // asks. noneYet counts "0" as unfilled, so a quantity or hours still at the editor's "0" keeps
    // drawing the focus.
    const auto empty = [](const QLineEdit* box) { return [box] { return box->text().trimmed().isEmpty(); }; };
    const auto noneYet = [](const QLineEdit* box) {
        return
            [box] { return box->text().trimmed().isEmpty() || box->text().trimmed() == QLatin1String("0"); };
    };
    ui::focusNextToFill({{workerButton, empty(workerBox)},
                         {operationButton, empty(operationBox)},
                         {quantityBox, noneYet(quantityBox)},
                         {hoursBox, noneYet(hoursBox)},
                         {colourBox, empty(colourBox)},
                         {rejectsBox, empty(rejectsBox)}},
                        picked, saveButton);
}

// The chosen price row's product, id, price and text; the operation picker stands first on the
// changed entry's own price row.
void EntryEditor::pickOperation() {
    // In Add mode the picker gets 0, so it stands on no particular price row whatever
    // entryPriceRow_ holds.
    const auto picked = prices_.pickPriceRow(mode() == Mode::Add ? 0 : entryPriceRow_);
    if (picked) {
        productId_ = picked->product;
        operationId_ = picked->id;
        basePrice_ = picked->price;
        // The unit price is derived anew at each pick from the base price and the journal's day
        // off and shift; an entry opened by change keeps its saved price until such a pick.
        unitPrice_ = domain::unitPrice(basePrice_, place_.dayOff, place_.shift);
        operationBox->setText(
            domain::operationText(journal_.productMark(productId_), picked->kindName, picked->output));
    }
    // The colour rule and the recompute run even after a cancelled pick; the painting test then
    // reads the operation text already shown.
    applyColourRule(domain::isPaintingOperation(operationBox->text()));
    recompute();
    if (picked) focusNextToFill(operationButton);
}

void EntryEditor::applyColourRule(bool painting) {
    // false empties the colour and greys both the box and its label; true opens them without
    // touching the text.
    if (!painting) colourBox->clear();
    colourBox->setEnabled(painting);
    colourLabel->setEnabled(painting);
}

void EntryEditor::recompute() {
    // recompute only shows the held prices and the sum; unitPrice_ itself changes only in change
    // and pickOperation. An empty quantity or hours becomes "0" first, so neither box stays blank
    // once it is left.
    for (QLineEdit* box : {hoursBox, quantityBox})
        if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
    unitPriceBox->setText(shown(unitPrice_));
    basePriceBox->setText(shown(basePrice_));
    sumBox->setText(entrySum());
}

// What the journal will show as the entry's sum: the good pieces times the price as it is saved.
QString EntryEditor::entrySum() const {
    // Text that is no number reads as 0 through toLongLong. For example, a quantity of "10",
    // rejects of "2" and a unit price of 1.5 give 8 good pieces, and data::money shows 12.
    return data::money(
        domain::journalSum(quantityBox->text().toLongLong(), rejectsBox->text().toLongLong(), unitPrice_));
}

// The entry's checks shared with the fast entry grid (domain/EntryRules.h): every number typed in its
// range (the field named, and focused), every field filled (the colour for a painting operation
// only), then no more rejects than pieces. The first failure is shown.
bool EntryEditor::entryAcceptable() {
    using domain::EntryField;
    // The operation box stands for both the product field and the operation field, so both cells
    // carry the same operation text.
    const std::pair<EntryField, QLineEdit*> boxes[] = {
        {EntryField::Worker, workerBox},       {EntryField::Product, operationBox},
        {EntryField::Operation, operationBox}, {EntryField::Quantity, quantityBox},
        {EntryField::Rejects, rejectsBox},     {EntryField::Colour, colourBox},
        {EntryField::Hours, hoursBox},
    };
    // The range checks come first, so a number out of range is reported before a missing field.
    if (!ui::fieldsAcceptable({quantityBox, rejectsBox, colourBox, hoursBox})) return false;
    domain::EntryCells cells;
    for (const auto& [field, box] : boxes)
        cells[field] = box->text().trimmed();
    if (!domain::incompleteFields(cells, domain::isPaintingOperation(operationBox->text())).isEmpty()) {
        ui::error(domain::kIncompleteEntry);
        return false;
    }
    // Both counts are compared as whole numbers, read through ui::numberIn in the same way as the
    // range checks read them.
    if (const auto problem = domain::rejectsProblem(ui::numberIn(quantityBox)->toLongLong(),
                                                    ui::numberIn(rejectsBox)->toLongLong())) {
        ui::error(*problem);
        return false;
    }
    return true;
}

// Saves the entry and rolls the worker's hours of the day into his shift row (domain/JournalStore.h).
// A duplicate or an entry deleted meanwhile is reported once the save's transaction has ended.
void EntryEditor::save() {
    if (!entryAcceptable()) return;
    // The numbers as their fields read them: what was typed, never changed.
    const QString colour = colourBox->isEnabled() ? ui::numberIn(colourBox).value_or(QString()) : QString();
    const domain::JournalEntry entry{workerId_,
                                     productId_,
                                     operationId_,
                                     unitPrice_,
                                     ui::numberIn(quantityBox)->toInt(),
                                     ui::numberIn(rejectsBox)->toInt(),
                                     ui::numberIn(hoursBox)->toInt(),
                                     dateEdit->date(),
                                     place_.shift,
                                     colour.isEmpty() ? 0 : colour.toInt()};
    // An Add saves under id 0 and a change under the entry it was opened for; the day of saving
    // comes from ui::Clock::today().
    switch (journal_.save(entry, ui::Clock::today(), mode() == Mode::Add ? 0 : entryId_)) {
    case domain::WriteResult::Duplicate:
        ui::error(domain::kDuplicateEntry);
        return;
    case domain::WriteResult::Missing:
        ui::error(QStringLiteral("Позиция не найдена: её удалили на другом рабочем месте."));
        return;
    case domain::WriteResult::Done:
        break;
    }
    // Only a Done save reaches here. The dialog is closed through reject, so the opening's result
    // is read from saved_ rather than from the dialog's own result code.
    saved_ = true;
    for (QLineEdit* box : {workerBox, operationBox, quantityBox, rejectsBox, colourBox, hoursBox,
                           unitPriceBox, basePriceBox, sumBox})
        box->clear();
    reject();
}

} // namespace journal
