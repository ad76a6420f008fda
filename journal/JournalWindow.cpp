#include "journal/JournalWindow.h"

#include "ProgramInfo.h"

#include "domain/VersionGate.h"
#include "journal/FastEntryWindow.h"
#include "timesheets/ExtraWorkRegister.h"
#include "ui/Clock.h"
#include "ui/DateField.h"
#include "ui/EnterKeys.h"
#include "ui/Guarded.h"
#include "ui/Marked.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace journal {

namespace {

constexpr int kShifts = 4;

// The hourglass pointer while the lists are read; the normal pointer again however the reading ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool isWeekend(const QDate& day) {
    return day.dayOfWeek() >= 6;
}

const QColor kShiftGreen(0, 128, 0);

QVector<data::GridColumn> journalColumns() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("fio"), QStringLiteral("Фамилия И.О."), 250, left},
        {QStringLiteral("marka"), QStringLiteral("Марка изделия"), 260, left},
        {QStringLiteral("vid"), QStringLiteral("Операция"), 155, left},
        {QStringLiteral("nmn"), QStringLiteral("Вид"), 157, left},
        {QStringLiteral("color"), QStringLiteral("Цвет"), 64, centre},
        {QStringLiteral("time"), QStringLiteral("Часы"), 64, right},
        {QStringLiteral("kol_vo"), QStringLiteral("Кол-во"), 57, right},
        {QStringLiteral("brak"), QStringLiteral("Брак"), 49, right},
        {QStringLiteral("summa"), QStringLiteral("Итого (р.)"), 78, right, true, data::kMoneyMask},
        {QStringLiteral("prize"), QStringLiteral("Премия (%)"), 64, right, false},
        {QStringLiteral("ok"), QStringLiteral("OK"), 37, centre},
        {QStringLiteral("vvod"), QStringLiteral("Заведен"), 72, centre},
    };
}

bool isConfirmed(const QString& mark) {
    return mark == QLatin1String("ok") || mark == QStringLiteral("да");
}

} // namespace

JournalWindow::JournalWindow(domain::JournalStore& journal, directories::WorkerList& workers,
                             directories::PriceList& prices, timesheets::ExtraWorkRegister& extraWork,
                             QWidget* parent)
    : QDialog(parent)
    , menuBar(new QMenuBar(this))
    , shiftButtons{new QRadioButton(QStringLiteral("Смена №1")), new QRadioButton(QStringLiteral("Смена №2")),
                   new QRadioButton(QStringLiteral("Смена №3")),
                   new QRadioButton(QStringLiteral("Переработка"))}
    , dateEdit(new QDateEdit)
    , dayOffBox(new QCheckBox(QStringLiteral("Выходной")))
    , entryGrid(new ui::DbGrid)
    , addButton(new QPushButton(QStringLiteral("Добавить")))
    , changeButton(new QPushButton(QStringLiteral("Изменить")))
    , deleteButton(new QPushButton(QStringLiteral("Удалить")))
    , refreshButton(new QPushButton(QStringLiteral("Обновить")))
    , extraWorkButton(new QPushButton(QStringLiteral("Ср.сд./хоз. работы")))
    , exitButton(new QPushButton(QStringLiteral("Выход")))
    , fastEntryButton(new QPushButton(QStringLiteral("Быстрый ввод")))
    , journal_(journal)
    , extraWork_(extraWork)
    , editor_(journal, workers, prices)
    , closedTitle_(this, QStringLiteral("Табель"),
                   [&journal](const domain::Month& month) { return journal.closedMonth(month); }) {
    setObjectName(QStringLiteral("journal"));
    setWindowTitle(QStringLiteral("Табель"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    buildMenu();
    buildClientArea();
}

JournalPlace JournalWindow::place() const {
    return {dateEdit->date(), shift_, dayOffBox->isChecked()};
}

void JournalWindow::buildMenu() {
    menuBar->setObjectName(QStringLiteral("menuBar"));
    auto submenu = [this](QMenu*& menu, const char* name, const QString& caption) {
        menu = menuBar->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
    };
    submenu(directoriesMenu, "directoriesMenu", QStringLiteral("Справочники"));
    submenu(timesheetMenu, "timesheetMenu", QStringLiteral("Табель"));
    submenu(reportsMenu, "reportsMenu", QStringLiteral("Отчеты"));
    fastEntryItem = menuBar->addAction(QStringLiteral("Быстрый ввод"));
    fastEntryItem->setObjectName(QStringLiteral("fastEntryItem"));
    ui::on(fastEntryItem, &QAction::triggered, this, &JournalWindow::openFastEntry);
    exitItem = menuBar->addAction(QStringLiteral("Выход"));
    exitItem->setObjectName(QStringLiteral("exitItem"));
    ui::on(exitItem, &QAction::triggered, this, &QDialog::close);
    aboutItem = menuBar->addAction(QStringLiteral("О программе"));
    aboutItem->setObjectName(QStringLiteral("aboutItem"));
    ui::on(aboutItem, &QAction::triggered, this, &JournalWindow::showAbout);
}

QAction* JournalWindow::addMenuItem(Menu menu, const QString& name, const QString& caption,
                                    std::function<void()> open) {
    QMenu* into = menu == Menu::Directories  ? directoriesMenu
                  : menu == Menu::Timesheets ? timesheetMenu
                                             : reportsMenu;
    QAction* item = into->addAction(caption);
    item->setObjectName(name);
    if (open) ui::on(item, &QAction::triggered, this, [this, open] { openChild(open); });
    return item;
}

void JournalWindow::buildClientArea() {
    // Client area 1281 x 585 below the menu, controls at fixed places. On a smaller screen the grid
    // gives up the room (its columns scroll), the bottom row's gaps narrow and "Выход" stays at the
    // right edge; below the least size the whole area scrolls.
    auto* client = new ui::AnchoredArea(QSize(1281, 585), QSize(780, 300));
    client->setObjectName(QStringLiteral("clientArea"));
    auto place = [client](QWidget* w, const QString& name, const QRect& at, int anchors = ui::AnchorLeft) {
        w->setObjectName(name);
        client->place(w, at, anchors);
    };
    place(shiftButtons[0], QStringLiteral("shift1Button"), {8, 8, 90, 19});
    place(shiftButtons[1], QStringLiteral("shift2Button"), {103, 8, 90, 19});
    place(shiftButtons[2], QStringLiteral("shift3Button"), {198, 8, 98, 19});
    place(shiftButtons[3], QStringLiteral("overtimeButton"), {302, 8, 105, 19});
    place(dateEdit, QStringLiteral("dateEdit"), {409, 6, 121, 22});
    place(dayOffBox, QStringLiteral("dayOffBox"), {555, 8, 90, 19});
    auto* closedNote = new QLabel;
    closedNote->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    place(closedNote, QStringLiteral("closedMonthNote"), {660, 8, 400, 19});
    closedTitle_.showAlsoIn(closedNote);
    place(entryGrid, QStringLiteral("entryGrid"), {0, 32, 1281, 523}, ui::StretchBoth);

    // The bottom row as drawn (left 11, 117, 238, 344, 536, 864, 1200) where the area has its width;
    // narrower, the three gaps between its groups (stretches of their drawn widths) shrink alike.
    auto* bottom = new QWidget;
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(11, 0, 6, 0);
    row->setSpacing(0);
    const struct {
        QPushButton* button;
        const char* name;
        int width;
        int gapAfter; // a fixed gap, or with stretch the gap that shrinks
        bool stretch;
    } buttons[] = {
        {addButton, "addButton", 100, 6, false},
        {changeButton, "changeButton", 115, 6, false},
        {deleteButton, "deleteButton", 100, 6, false},
        {fastEntryButton, "fastEntryButton", 110, 82, true},
        {refreshButton, "refreshButton", 100, 228, true},
        {extraWorkButton, "extraWorkButton", 113, 223, true},
        {exitButton, "exitButton", 75, 0, false},
    };
    for (const auto& b : buttons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setFixedSize(b.width, 25);
        row->addWidget(b.button);
        if (b.stretch)
            row->addStretch(b.gapAfter);
        else if (b.gapAfter > 0)
            row->addSpacing(b.gapAfter);
    }
    place(bottom, QStringLiteral("bottomRow"), {0, 558, 1281, 25}, ui::StretchWidth | ui::AnchorBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(ui::scrolling(client, this));

    ui::dateField(dateEdit);
    calendar_ = dateEdit->calendarWidget()->window();
    dateEdit->installEventFilter(this);
    calendar_->installEventFilter(this);

    // Enter in the date picker applies the date; no button takes Enter from the grid or the picker,
    // a focused button takes it itself.
    ui::handleEnter(this, {nullptr, [this] { return entryGrid; }});

    entryGrid->verticalHeader()->setDefaultSectionSize(entryGrid->fontMetrics().height() + 6);
    entryGrid->setCellStyle([this](int row, int column, ui::CellStyle& style) {
        const data::DatasetModel* model = entryGrid->datasetModel();
        if (!model || model->columns().at(column).field != QLatin1String("ok")) return;
        style.font.setBold(true);
        style.text = isConfirmed(model->rawValue(row, column).toString()) ? kShiftGreen : ui::kDayOffRed;
    });

    shiftButtons[0]->setChecked(true);
    markShift(1);
    ui::setMarked(dayOffBox, false, ui::kDayOffRed);

    for (int shift = 1; shift <= kShifts; ++shift)
        ui::on(shiftButtons[shift - 1], &QRadioButton::toggled, this, [this, shift](bool checked) {
            if (checked) showShift(shift);
        });
    ui::on(dayOffBox, &QCheckBox::toggled, this, &JournalWindow::markDayOff);
    ui::on(entryGrid, &ui::DbGrid::rowDoubleClicked, this, &JournalWindow::toggleConfirmation);
    ui::on(addButton, &QPushButton::clicked, this, &JournalWindow::addEntry);
    ui::on(changeButton, &QPushButton::clicked, this, &JournalWindow::changeEntry);
    ui::on(deleteButton, &QPushButton::clicked, this, &JournalWindow::deleteEntry);
    ui::on(refreshButton, &QPushButton::clicked, this, &JournalWindow::refresh);
    ui::on(extraWorkButton, &QPushButton::clicked, this, &JournalWindow::openExtraWork);
    ui::on(exitButton, &QPushButton::clicked, this, &QDialog::close);
    ui::on(fastEntryButton, &QPushButton::clicked, this, &JournalWindow::openFastEntry);
}

int JournalWindow::open(login::Profile profile) {
    shift_ = 1;
    profile_ = profile;
    restrictTo(profile);
    return ui::showModal(this);
}

void JournalWindow::restrictTo(login::Profile profile) {
    // The menu holds the pay timesheet; which of its items a profile may open is the program's to say.
    timesheetMenu->setEnabled(login::maySeePay(profile));
    QList<QWidget*> off;
    switch (profile) {
    case login::Profile::ReadOnly:
        off = {directoriesMenu, addButton,       changeButton,    deleteButton,
               refreshButton,   shiftButtons[0], shiftButtons[1], shiftButtons[2],
               shiftButtons[3], dayOffBox,       entryGrid,       dateEdit};
        break;
    case login::Profile::Foreman:
        off = {directoriesMenu, changeButton, deleteButton};
        break;
    case login::Profile::FinishedProducts:
        off = {directoriesMenu, addButton, changeButton, deleteButton};
        break;
    case login::Profile::Full:
    case login::Profile::None:
        break;
    }
    for (QWidget* control : off)
        control->setEnabled(false);
    // Fast entry adds entries: it is open where "Добавить" is.
    fastEntryButton->setEnabled(addButton->isEnabled());
    fastEntryItem->setEnabled(addButton->isEnabled());
}

// The window becomes active when the login shows it; a window opened from it runs the routine again
// when it closes (openChild). Message boxes do not count.
void JournalWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) ui::runReported([this] { activate(); });
}

bool JournalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dateEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            dateEdit->interpretText();
            ui::runReported([this] { showDate(); });
            return true;
        }
    } else if (watched == calendar_ && event->type() == QEvent::Hide) {
        // The calendar has closed: the picker holds the chosen day once the popup has finished.
        ui::later(this, [this] { showDate(); });
    }
    return QDialog::eventFilter(watched, event);
}

void JournalWindow::openChild(const std::function<void()>& open) {
    open();
    activate();
}

void JournalWindow::activate() {
    const QDate today = ui::Clock::today();
    dateEdit->setDate(today);
    if (isWeekend(today)) dayOffBox->setChecked(true);
    journal_.closeShiftLists();
    readShiftLists();
    closedTitle_.show(domain::Month::of(dateEdit->date()), true);
}

// The four lists are read together: when one read fails, each keeps its last figures, not current.
void JournalWindow::readShiftLists() {
    journal_.readShiftLists(dateEdit->date());
    closedTitle_.show(domain::Month::of(dateEdit->date()));
}

void JournalWindow::showDate() {
    {
        WaitCursor wait;
        readShiftLists();
        dayOffBox->setChecked(isWeekend(dateEdit->date()));
    }
    entryGrid->setFocus();
}

void JournalWindow::refresh() {
    WaitCursor wait;
    journal_.rereadShiftLists();
    closedTitle_.show(domain::Month::of(dateEdit->date()), true);
}

void JournalWindow::markShift(int shift) {
    entryGrid->bind(shiftList(shift), journalColumns());
    for (int n = 1; n <= kShifts; ++n)
        ui::setMarked(shiftButtons[n - 1], n == shift, kShiftGreen);
}

void JournalWindow::showShift(int shift) {
    markShift(shift);
    shift_ = shift;
}

void JournalWindow::markDayOff() {
    ui::setMarked(dayOffBox, dayOffBox->isChecked(), ui::kDayOffRed);
}

// Deletes the selected entry and carries the worker's remaining hours of that day into his shift row
// of the month (domain/JournalStore.h): the day's cell gets the remaining sum, or is cleared when
// nothing remains, and the row goes only once none of its days holds hours. The entry's own worker,
// shift and day count, as the database holds them.
void JournalWindow::deleteEntry() {
    data::Dataset& list = shiftList();
    if (!list.active() || list.isEmpty() || list.fieldByName(QStringLiteral("id")).asString().isEmpty())
        return;
    if (!ui::question(QStringLiteral("Удалить позицию из списка?"), QStringLiteral("Удаление"))) return;

    const domain::WriteResult result = journal_.remove(list.fieldByName(QStringLiteral("id")).asInteger());
    list.close();
    list.open();
    if (result == domain::WriteResult::Missing)
        ui::error(QStringLiteral("Позиция не найдена: её удалили на другом рабочем месте."));
}

// Confirms the selected entry or takes the confirmation back; the foreman may not.
void JournalWindow::toggleConfirmation() {
    if (profile_ == login::Profile::Foreman) return;
    data::Dataset& list = shiftList();
    if (!list.active() || list.isEmpty()) return;
    const QString mark = list.fieldByName(QStringLiteral("ok")).asString();
    journal_.setConfirmed(list.fieldByName(QStringLiteral("id")).asInteger(), !isConfirmed(mark));
    list.refresh(); // back on the same row number
}

// The entry editor opens for a new entry of the shown day and shift; the shift's list is read again
// once it saved.
void JournalWindow::addEntry() {
    data::Dataset& list = shiftList();
    openChild([&] {
        if (editor_.add(place()) && list.active()) list.refresh();
    });
}

void JournalWindow::openFastEntry() {
    if (!fastEntry_) fastEntry_ = new FastEntryWindow(journal_, this);
    const JournalPlace at = place();
    const FastEntryWindow::Outcome outcome = fastEntry_->enter({at.day, std::max(at.shift, 1), at.dayOff});
    dateEdit->setDate(outcome.shift.day);
    shiftButtons[size_t(outcome.shift.shift - 1)]->setChecked(true);
    readShiftLists();
    dayOffBox->setChecked(outcome.shift.dayOff);
}

// The entry editor opens for the selected entry (nothing on an empty list); the list stands on the same
// row number afterwards.
void JournalWindow::changeEntry() {
    data::Dataset& list = shiftList();
    if (!list.active() || list.isEmpty()) return;
    const int at = list.recNo();
    openChild([&] {
        if (editor_.change(EntryRow::current(list), place()) && list.active()) list.refresh();
    });
    if (list.recordCount() > 0 && at > 0) list.setRecNo(std::min(at, list.recordCount()));
}

void JournalWindow::openExtraWork() {
    openChild([this] { extraWork_.openOn(dateEdit->date()); });
}

void JournalWindow::showAbout() {
    const ui::BuildStampText text = ui::buildStampText();
    const domain::BuildStamp build = domain::buildStampOf(text.date, text.time);
    ui::information(QStringLiteral("Piecework %1\n"
                                   "Учёт сдельной работы: журнал выработки, табели, отчёты.\n"
                                   "Сборка: %2.%3\n\n"
                                   "Свободная программа: её можно распространять и изменять на условиях "
                                   "GNU General Public License версии 3 или (по вашему выбору) любой "
                                   "более поздней версии. Программа поставляется без каких-либо гарантий.")
                        .arg(QLatin1String(piecework::kVersion))
                        .arg(build.date)
                        .arg(build.time),
                    QStringLiteral("О программе"));
}

} // namespace journal
