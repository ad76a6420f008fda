/*
 * Dialog for adding or changing one extra-work record on a register's day. add and change fill the
 * fields, remember the day and open the kinds dataset, then edit shows the dialog modally and
 * closes that dataset again, whether or not anything was saved. The pickers fill the worker and
 * nomenclature ids. showAmounts recomputes the displayed rate and pay whenever the kind, hours,
 * night flag or kind list changes, reading the rate from the kinds dataset's current row. save
 * checks the fields, builds the record with the same price rule, and passes it to the store before
 * accepting.
 */
#include "timesheets/ExtraWorkEditor.h"

#include "data/DatasetModel.h"
#include "data/Sql.h"
#include "directories/WorkerList.h"
#include "domain/ExtraWorkStore.h"
#include "timesheets/NomenclaturePicker.h"
#include "ui/EnterKeys.h"
#include "ui/FieldGuard.h"
#include "ui/Guarded.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/TextFields.h"
#include "ui/UnsavedInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace timesheets {

namespace {

// Starts from the label's own font, so only the weight changes and the size and family stay the
// widget's.
QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// For a rate of 150 on a day off at night: 150 × 2 = 300, then 300 × 1.2 = 360, before
// data::sql::price applies its rounding.
double ExtraWorkEditor::recordPrice(double rate, bool dayOff, bool night) {
    double price = rate;
    if (dayOff) price *= 2;
    if (night) price *= 1.2;
    return data::sql::price(price).toDouble();
}

ExtraWorkEditor::ExtraWorkEditor(domain::ExtraWorkStore& extraWork, directories::WorkerList& workers,
                                 NomenclaturePicker& nomenclature, QWidget* parent)
    : QDialog(parent)
    , fields(new QGroupBox(QStringLiteral("Закрыто мастером"), this))
    , workerBox(new QLineEdit(fields))
    , workerButton(new QPushButton(QStringLiteral("..."), fields))
    , nomenclatureBox(new QLineEdit(fields))
    , nomenclatureButton(new QPushButton(QStringLiteral("..."), fields))
    , kindBox(new ui::LookupCombo(fields))
    , hoursBox(new QLineEdit(QStringLiteral("0"), fields))
    , rateBox(new QLineEdit(fields))
    , amountBox(new QLineEdit(fields))
    , nightBox(new QCheckBox(QStringLiteral("Ночные"), fields))
    , saveButton(new QPushButton(QStringLiteral("Записать"), this))
    , exitButton(new QPushButton(QStringLiteral("Выход"), this))
    , extraWork_(extraWork)
    , workers_(workers)
    , nomenclature_(nomenclature)
    , kinds_(extraWork.kinds()) {
    setObjectName(QStringLiteral("extraWorkEditor"));
    setWindowTitle(QStringLiteral("Хоз. работы/среднесдельная (24)"));
    layOut();

    ui::on(workerButton, &QPushButton::clicked, this, &ExtraWorkEditor::pickWorker);
    ui::on(nomenclatureButton, &QPushButton::clicked, this, &ExtraWorkEditor::pickNomenclature);
    ui::watchUnsaved(this); // an open editor holds what was typed until "Записать"
    ui::on(saveButton, &QPushButton::clicked, this, &ExtraWorkEditor::save);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // The rate and the pay follow the kind, the hours and the night flag.
    ui::on(kindBox, &ui::LookupCombo::keyChanged, this, &ExtraWorkEditor::showAmounts);
    // A re-read kind list may carry new rates, so the shown amounts are recomputed.
    ui::on(&kinds_, &data::Dataset::reset, this, &ExtraWorkEditor::showAmounts);
    ui::on(hoursBox, &QLineEdit::textChanged, this, &ExtraWorkEditor::showAmounts);
    ui::on(nightBox, &QCheckBox::toggled, this, &ExtraWorkEditor::showAmounts);
    ui::LookupCombo::routeWheel(this);
}

void ExtraWorkEditor::layOut() {
    // Each widget gets a fixed object name, so it can be found by name.
    const std::pair<QWidget*, const char*> named[] = {
        {fields, "fields"},
        {workerBox, "workerBox"},
        {workerButton, "workerButton"},
        {nomenclatureBox, "nomenclatureBox"},
        {nomenclatureButton, "nomenclatureButton"},
        {hoursBox, "hoursBox"},
        {rateBox, "rateBox"},
        {amountBox, "amountBox"},
        {nightBox, "nightBox"},
        {saveButton, "saveButton"},
        {exitButton, "exitButton"},
        {kindBox, "kindBox"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    fields->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    // These two boxes are filled only by the pickers, which keeps each shown name in step with its
    // stored id.
    for (QLineEdit* shown : {workerBox, nomenclatureBox}) {
        shown->setReadOnly(true);
        shown->setFrame(false);
        ui::showFromStart(shown);
    }
    // Whole hours of a day's record (data/FieldRanges.h).
    ui::numberField(hoursBox, data::fields::kExtraWorkHours);
    hoursBox->setFixedWidth(40);
    // Rate and amount are computed by showAmounts and are never typed, so they are disabled.
    for (QLineEdit* amount : {rateBox, amountBox}) {
        amount->setEnabled(false);
        amount->setFixedWidth(80);
        amount->setAlignment(Qt::AlignRight);
    }
    kindBox->bind(kinds_, QStringLiteral("id"), QStringLiteral("vid"));
    kindBox->setFixedWidth(150);
    QFont bold = nightBox->font();
    bold.setBold(true);
    nightBox->setFont(bold);
    for (QPushButton* dots : {workerButton, nomenclatureButton})
        dots->setFixedWidth(25);

    auto* worker = new QHBoxLayout;
    worker->addWidget(boldLabel(QStringLiteral("ФИО"), fields));
    worker->addWidget(workerBox, 1);
    worker->addWidget(workerButton);
    auto* group = new QHBoxLayout;
    group->addWidget(boldLabel(QStringLiteral("Номенклатура"), fields));
    group->addWidget(nomenclatureBox, 1);
    group->addWidget(nomenclatureButton);
    auto* work = new QHBoxLayout;
    work->addWidget(kindBox);
    work->addWidget(hoursBox);
    work->addWidget(new QLabel(QStringLiteral("ч.    Цена"), fields));
    work->addWidget(rateBox);
    work->addWidget(new QLabel(QStringLiteral("р.    Сумма"), fields));
    work->addWidget(amountBox);
    work->addStretch();
    auto* rows = new QVBoxLayout(fields);
    rows->addLayout(worker);
    rows->addLayout(group);
    rows->addLayout(work);
    rows->addWidget(nightBox);

    // "Записать" takes Enter; the focus starts at the worker's "...", the first control.
    ui::handleEnter(this, {[this] { return saveButton; }, [this] { return workerButton; }});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields, 1);
    layout->addLayout(buttons);
    setFixedSize(537, 202);
}

bool ExtraWorkEditor::edit(Mode mode) {
    mode_ = mode;
    // mode_ is set before the dialog opens, because save reads it to decide which record id to
    // pass to the store.
    const bool saved = ui::showModal(this) == QDialog::Accepted;
    // Closed on every exit, saved or cancelled; add and change reopen the dataset before each
    // showing.
    kinds_.close();
    return saved;
}

bool ExtraWorkEditor::add(const ExtraWorkDay& day) {
    day_ = day;
    // The dataset is opened before the kind key is set, because kindChosen and rate need it
    // active.
    kinds_.open();
    workerBox->clear();
    nomenclatureBox->clear();
    hoursBox->setText(QStringLiteral("0"));
    nightBox->setChecked(false);
    nightBox->setEnabled(true);
    // Zero ids mean nothing is chosen, so save refuses until both pickers have been used.
    recordId_ = 0;
    workerId_ = 0;
    nomenclatureId_ = 0;
    // A new record starts on the housekeeping kind.
    kindBox->setKeyValue(domain::kHousekeeping);
    return edit(Mode::Add);
}

// The night flag of a saved record is shown but not changed here.
bool ExtraWorkEditor::change(const ExtraWorkRow& row, const ExtraWorkDay& day) {
    day_ = day;
    kinds_.open();
    workerBox->setText(row.workerName);
    nomenclatureBox->setText(row.nomenclatureName);
    hoursBox->setText(row.hours);
    recordId_ = row.id;
    nomenclatureId_ = row.nomenclature;
    workerId_ = row.worker;
    kindBox->setKeyValue(row.kind);
    nightBox->setChecked(row.night);
    nightBox->setEnabled(false);
    return edit(Mode::Change);
}

void ExtraWorkEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    showAmounts(); // the register's day-off flag may have changed since the last opening
}

bool ExtraWorkEditor::kindChosen() const {
    // currentIndex is −1 while the combo has no selection, and then no rate is shown.
    return kinds_.active() && kindBox->currentIndex() >= 0;
}

// The chosen kind is the list's current row.
double ExtraWorkEditor::rate() const {
    return kinds_.fieldByName(QStringLiteral("price")).asFloat();
}

// Called from showEvent and from every input change, so the displayed pay always uses the current
// day-off flag.
void ExtraWorkEditor::showAmounts() {
    if (!kindChosen()) {
        rateBox->clear();
        amountBox->clear();
        return;
    }
    rateBox->setText(data::displayText(rate()));
    // On a workday without night work, a rate of 100 and hours "8" show 100 × 8 = 800. Empty or
    // non-numeric hours read as 0, so the pay shows 0.
    amountBox->setText(data::displayText(recordPrice(rate(), day_.dayOff, nightBox->isChecked()) *
                                         hoursBox->text().toInt()));
}

void ExtraWorkEditor::pickWorker() {
    // A cancelled pick returns nothing and leaves the current worker and id untouched.
    if (const auto worker = workers_.pick()) {
        workerBox->setText(worker->name);
        workerId_ = worker->id;
        focusNextToFill(workerButton);
    }
}

void ExtraWorkEditor::pickNomenclature() {
    // As with the worker, a cancelled pick changes nothing.
    if (const auto group = nomenclature_.pick()) {
        nomenclatureBox->setText(group->name);
        nomenclatureId_ = group->id;
        focusNextToFill(nomenclatureButton);
    }
}

// Back from a picker the focus goes on to what is still to be filled (no hours is "0"); once all
// is, to "Записать".
void ExtraWorkEditor::focusNextToFill(QWidget* picked) {
    // The candidates are checked in the order worker, nomenclature, hours. Each one counts as
    // unfilled while its lambda returns true, and once none is unfilled the focus goes to
    // saveButton.
    ui::focusNextToFill({{workerButton, [this] { return workerId_ == 0; }},
                         {nomenclatureButton, [this] { return nomenclatureId_ == 0; }},
                         {hoursBox, [this] { return hoursBox->text().toInt() < 1; }}},
                        picked, saveButton);
}

// Saves the record and carries the day's hours into the worker's extra-work row
// (domain/TimesheetStore.h); a change recomputes the cell the record leaves as well.
void ExtraWorkEditor::save() {
    // All three choices are checked before the hours, so a missing choice is reported first.
    if (nomenclatureId_ == 0 || workerId_ == 0 || !kindChosen()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    // No hours typed (an empty box reads as 0); then hours refused as they were typed, or more than a
    // day has.
    const int hours = hoursBox->text().toInt();
    if (ui::fieldSettled(hoursBox) && hours < 1) {
        ui::error(QStringLiteral("Нужно завести количество!"));
        return;
    }
    // Covers hours the field itself refuses, such as more than a day, after the explicit zero
    // check above.
    if (!ui::fieldsAcceptable({hoursBox})) return;
    domain::ExtraWorkRecord record;
    record.nomenclature = nomenclatureId_;
    // keyInteger's value is narrowed to the record's int kind.
    record.kind = int(kindBox->keyInteger());
    record.worker = workerId_;
    record.day = day_.day;
    record.shift = day_.shift;
    record.hours = hours;
    // The stored price is the hourly price with the day-off and night factors already applied. The
    // pay shown in amountBox is this price times the hours, and it is not stored.
    record.price = recordPrice(rate(), day_.dayOff, nightBox->isChecked());
    // The holiday and night flags are stored as 1 or 0, next to the price they already affected.
    record.holiday = day_.dayOff ? 1 : 0;
    record.night = nightBox->isChecked() ? 1 : 0;
    // An id of 0 asks the store for a new record. Change passes the id of the record it was opened
    // with.
    const int id = mode_ == Mode::Add ? 0 : recordId_;
    // On Missing the dialog stays open and is not accepted.
    if (extraWork_.save(record, id) == domain::WriteResult::Missing) {
        ui::error(QStringLiteral("Запись не найдена: её удалили на другом рабочем месте."));
        return; // nothing written; the register reads the day again when the editor closes
    }
    // The register reads its day again, on the same row number, once the editor has closed.
    accept();
}

} // namespace timesheets
