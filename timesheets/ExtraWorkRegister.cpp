/*
 * Shows the extra-work records of one day in a modal dialog and lets the user add, change, delete
 * and price them. The grid is bound to the store's own dataset, and each reload reads the date
 * box's day into it. Add and change go through the editor, and activate() then rereads the list.
 * Delete and pricing call the store and reload on the same row. Every changing slot checks
 * mayChange_. openOn() sets the date without running showDay(), and the first load comes from
 * showEvent().
 */
#include "timesheets/ExtraWorkRegister.h"

#include "domain/ExtraWorkStore.h"
#include "ui/DateField.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Marked.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace timesheets {

namespace {

// Columns of the register grid, bound in layOut(); summ alone carries data::kMoneyMask, and the
// two flag columns are centred.
QVector<data::GridColumn> registerColumns() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("fio"), QStringLiteral("ФИО"), 300, left},
        {QStringLiteral("s_caption"), QStringLiteral("Номенклатура"), 267, left},
        {QStringLiteral("vid"), QStringLiteral("Работа"), 156, left},
        {QStringLiteral("price"), QStringLiteral("Цена"), 80, right},
        {QStringLiteral("cnt"), QStringLiteral("Кол-во"), 64, right},
        {QStringLiteral("summ"), QStringLiteral("Итого"), 80, right, true, data::kMoneyMask},
        {QStringLiteral("s_holiday"), QStringLiteral("Вых."), 33, Qt::AlignCenter},
        {QStringLiteral("s_night"), QStringLiteral("Ноч."), 33, Qt::AlignCenter},
    };
}

// Qt numbers weekdays 1 (Monday) to 7 (Sunday), so 6 and 7 are Saturday and Sunday; showDay() uses
// this to preset the day-off box.
bool isWeekend(const QDate& day) {
    return day.dayOfWeek() >= 6;
}

} // namespace

// records_ refers to the store's dataset, so the grid, the loads and the delete all work on the
// rows readRecords() fills. nomenclature_ is declared before editor_, so it exists when the editor
// receives it.
ExtraWorkRegister::ExtraWorkRegister(domain::ExtraWorkStore& extraWork, domain::DirectoryStore& directories,
                                     directories::WorkerList& workers, QWidget* parent)
    : QDialog(parent)
    , grid(new ui::DbGrid(this))
    , addButton(new QPushButton(QStringLiteral("Добавить"), this))
    , changeButton(new QPushButton(QStringLiteral("Изменить"), this))
    , deleteButton(new QPushButton(QStringLiteral("Удалить"), this))
    , averagePriceButton(new QPushButton(QStringLiteral("Расчитать ср.сд."), this))
    , dateEdit(new QDateEdit(this))
    , dayOffBox(new QCheckBox(QStringLiteral("Выходной"), this))
    , exitButton(new QPushButton(QStringLiteral("Выход"), this))
    , extraWork_(extraWork)
    , records_(extraWork.records())
    , closedTitle_(this, QStringLiteral("Хоз. работы (25)"),
                   [&extraWork](const domain::Month& month) { return extraWork.closedMonth(month); })
    , nomenclature_(directories)
    , editor_(extraWork, workers, nomenclature_) {
    setObjectName(QStringLiteral("extraWorkRegister"));
    setWindowTitle(QStringLiteral("Хоз. работы (25)"));
    layOut();

    // A double click edits the row just as the change button does, under the same mayChange_
    // check.
    ui::on(grid, &ui::DbGrid::rowDoubleClicked, this, &ExtraWorkRegister::changeRecord);
    ui::on(addButton, &QPushButton::clicked, this, &ExtraWorkRegister::addRecord);
    ui::on(changeButton, &QPushButton::clicked, this, &ExtraWorkRegister::changeRecord);
    ui::on(deleteButton, &QPushButton::clicked, this, &ExtraWorkRegister::deleteRecord);
    ui::on(averagePriceButton, &QPushButton::clicked, this, &ExtraWorkRegister::priceAveragePiecework);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Each date change rederives the day-off flag and reloads from the first row; openOn()
    // suppresses this for its own setDate().
    ui::on(dateEdit, &QDateEdit::dateChanged, this, &ExtraWorkRegister::showDay);
    // Toggling only recolours the box; the flag itself is read by day() when a record is saved.
    ui::on(dayOffBox, &QCheckBox::toggled, this, &ExtraWorkRegister::markDayOff);
}

void ExtraWorkRegister::layOut() {
    const std::pair<QWidget*, const char*> named[] = {
        {grid, "grid"},
        {addButton, "addButton"},
        {changeButton, "changeButton"},
        {deleteButton, "deleteButton"},
        {averagePriceButton, "averagePriceButton"},
        {dateEdit, "dateEdit"},
        {dayOffBox, "dayOffBox"},
        {exitButton, "exitButton"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    // Bound once, to the dataset that the later loads read into.
    grid->bind(records_, registerColumns());
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui::dateField(dateEdit);
    // Starts unmarked; markDayOff() repaints it whenever the box toggles.
    ui::setMarked(dayOffBox, false, ui::kDayOffRed);

    // No button takes Enter from the grid or the date; a focused button takes it itself.
    ui::handleEnter(this, {nullptr, [this] { return grid; }});

    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{addButton, changeButton, deleteButton,
                                                      averagePriceButton, dateEdit, dayOffBox})
        bottom->addWidget(w);
    bottom->addStretch();
    bottom->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(bottom);
    // Drawn 1054 x 650; narrower or lower on a smaller screen, where the grid gives up the room.
    resize(1054, 650);
}

int ExtraWorkRegister::openOn(const QDate& day) {
    {
        // Not a change by the user: the day-off flag stays as it is.
        const QSignalBlocker quiet(dateEdit);
        dateEdit->setDate(day);
    }
    // The list is first read by showEvent() when the dialog appears; after the dialog closes,
    // whatever its result, the store's dataset is closed.
    const int result = ui::showModal(this);
    records_.close();
    return result;
}

void ExtraWorkRegister::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only non-spontaneous shows, such as the one the modal open starts, reload the list; a
    // re-show from the window system keeps the rows as they are.
    if (!event->spontaneous()) ui::runReported([this] { activate(); });
}

// Reads the day and refreshes the closed-month title, then clamps the row: asking for row 7 after
// a delete left 6 records lands on row 6. With 0 or an empty list the position stays where the
// read put it.
void ExtraWorkRegister::loadList(int recNo) {
    extraWork_.readRecords(dateEdit->date());
    closedTitle_.show(domain::Month::of(dateEdit->date()), true);
    if (recNo > 0 && records_.recordCount() > 0) records_.setRecNo(std::min(recNo, records_.recordCount()));
}

// Runs when the register is shown and again when the editor closes; the list keeps its row number.
void ExtraWorkRegister::activate() {
    // A closed dataset, as on the first show, has no row to keep, so 0 is passed.
    loadList(records_.active() ? records_.recNo() : 0);
    shiftNumber_ = 1;
}

void ExtraWorkRegister::showDay() {
    // The box is reset from the weekday on every date change, overriding a manual tick: a Saturday
    // ticks it, a Tuesday clears it.
    dayOffBox->setChecked(isWeekend(dateEdit->date()));
    loadList(0);
}

void ExtraWorkRegister::markDayOff() {
    ui::setMarked(dayOffBox, dayOffBox->isChecked(), ui::kDayOffRed);
}

ExtraWorkDay ExtraWorkRegister::day() const {
    // Bundles the date, the day-off tick and the shift number that the editor saves records with.
    return {dateEdit->date(), dayOffBox->isChecked(), shiftNumber_};
}

void ExtraWorkRegister::allowChanges(bool allowed) {
    mayChange_ = allowed;
    // The gate is also kept in mayChange_, because a double click on the grid reaches
    // changeRecord() without any button.
    for (QPushButton* button : {addButton, changeButton, deleteButton, averagePriceButton})
        button->setEnabled(allowed);
}

void ExtraWorkRegister::addRecord() {
    if (!mayChange_) return;
    // activate() follows whatever the editor did, rereading the list on its row and resetting the
    // shift.
    editor_.add(day());
    activate();
}

void ExtraWorkRegister::changeRecord() {
    // Needs an open, non-empty list, because the fields below are read from the current row.
    if (!mayChange_ || !records_.active() || records_.isEmpty()) return;
    const auto field = [this](const char* name) { return records_.fieldByName(QLatin1String(name)); };
    // The current row is copied into an ExtraWorkRow; i_night becomes a bool (any nonzero value is
    // true) and cnt is passed as text.
    const ExtraWorkRow row{field("id").asInteger(),       field("id_p").asInteger(),
                           field("fio").asString(),       field("id_nom").asInteger(),
                           field("s_caption").asString(), field("id_o").asInteger(),
                           field("cnt").asString(),       field("i_night").asInteger() != 0};
    editor_.change(row, day());
    activate();
}

// Deletes the current record and sets its day in the worker's extra-work row to the hours that remain
// (domain/TimesheetStore.h): the day is cleared when nothing remains, and the row goes only once none
// of its days holds hours.
void ExtraWorkRegister::deleteRecord() {
    if (!mayChange_ || !records_.active() || records_.isEmpty()) return;
    if (!ui::question(QStringLiteral("Удалить позицию из списка?"), QStringLiteral("Удаление"))) return;
    // The position is taken before the remove, so the reload returns near the deleted row, clamped
    // by loadList() if it was the last.
    const int at = records_.recNo();
    const domain::WriteResult result =
        extraWork_.remove(records_.fieldByName(QStringLiteral("id")).asInteger());
    // The list is reread even when the record was missing, so a row removed elsewhere also leaves
    // the view.
    loadList(at);
    if (result == domain::WriteResult::Missing)
        ui::error(QStringLiteral("Запись не найдена: её удалили на другом рабочем месте."));
}

// Prices every average-piecework record of the month of the date box's day, not only the day shown.
void ExtraWorkRegister::priceAveragePiecework() {
    if (!mayChange_) return;
    extraWork_.priceAveragePiecework(dateEdit->date());
    // Rereads the list on the same row so that the new prices show.
    loadList(records_.active() ? records_.recNo() : 0);
}

} // namespace timesheets
