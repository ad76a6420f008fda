#include "journal/JournalWindow.h"

#include "ProgramInfo.h"

#include "data/Connection.h"
#include "data/Sql.h"
#include "directories/ListWindow.h"
#include "directories/OperationKindList.h"
#include "directories/PriceList.h"
#include "directories/ProductList.h"
#include "directories/WorkerList.h"
#include "domain/JournalStore.h"
#include "journal/EntryEditor.h"
#include "reports/SummaryReportsWindow.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "startup/LoginWindow.h"
#include "startup/VersionGate.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/PayTimesheetWindow.h"
#include "timesheets/ShiftTimesheetWindow.h"
#include "ui/Clock.h"
#include "ui/EnterKeys.h"
#include "ui/Marked.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <functional>

namespace journal {

QStringList shiftListStatement(int shift) {
    const QString n = QString::number(shift);
    // Shift 1 is ordered by name, mark, kind, output and colour; the later shifts by name alone.
    const bool first = shift == 1;
    return {
        QStringLiteral("select smena.id, smena.data, smena.smena, smena.i_id, smena.o_id, smena.w_id, "),
        QStringLiteral(
            "smena.cena,person.s_caption fio, izdel.marka, vid_oper.vid, (SELECT (CASE naimen WHEN 0 "
            "THEN 'Готовая продукция' ELSE 'Заготовки' END)) as nmn, oper.naimen,  smena.brak, "
            "smena.kol_vo::numeric,"),
        QStringLiteral(
            "round((kol_vo-brak)*smena.cena::numeric, 2) as summa, smena.prize, color,time, smena.ok, "
            "vvod, smena.id_doc, smena.id_doc_item, smena.f_gds_qty_use, smena.id_gds_use, "
            "smena.id_cons_use"),
        QStringLiteral(
            "from cmn_contractor.person person, accounts_dep.izdel,accounts_dep.oper,accounts_dep.smena,"
            "accounts_dep.vid_oper "),
        QStringLiteral("where smena.i_id=izdel.id and smena.o_id=oper.id and (w_id=person.id or ") +
            data::sql::workerNumber(QStringLiteral("s_code")) + QStringLiteral("=w_id) and "),
        QStringLiteral("oper.vid=vid_oper.id and smena.smena=%1 and smena.data=:data and ok%2:ok order by ")
            .arg(n, first ? QStringLiteral("!=") : QStringLiteral("<>")),
        first ? QStringLiteral("fio, izdel.marka, vid_oper.vid, oper.naimen, color") : QStringLiteral("fio"),
    };
}

} // namespace journal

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
        {QStringLiteral("summa"), QStringLiteral("Итого (р.)"), 78, right, true, QStringLiteral("#0.00")},
        {QStringLiteral("prize"), QStringLiteral("Премия (%)"), 64, right, false},
        {QStringLiteral("ok"), QStringLiteral("OK"), 37, centre},
        {QStringLiteral("vvod"), QStringLiteral("Заведен"), 72, centre},
    };
}

bool isConfirmed(const QString& mark) {
    return mark == QLatin1String("ok") || mark == QStringLiteral("да");
}

} // namespace

JournalWindow::JournalWindow(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , Timer1(new QTimer(this))
    , MainMenu1(new QMenuBar(this))
    , RadioButton1(new QRadioButton(QStringLiteral("Смена №1")))
    , RadioButton2(new QRadioButton(QStringLiteral("Смена №2")))
    , RadioButton3(new QRadioButton(QStringLiteral("Смена №3")))
    , RadioButton4(new QRadioButton(QStringLiteral("Переработка")))
    , DateT(new QDateEdit)
    , CBox1(new QCheckBox(QStringLiteral("Выходной")))
    , DBGrid2(new ui::DbGrid)
    , Button1(new QPushButton(QStringLiteral("Добавить")))
    , Button2(new QPushButton(QStringLiteral("Изменить")))
    , Button3(new QPushButton(QStringLiteral("Удалить")))
    , Button8(new QPushButton(QStringLiteral("Обновить")))
    , Button5(new QPushButton(QStringLiteral("Ср.сд./хоз. работы")))
    , Button4(new QPushButton(QStringLiteral("Выход")))
    , updtOK(forms.module.connection)
    , forms_(forms) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Табель"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, &JournalWindow::Timer1Timer);
    Timer1->start();

    for (int shift = 1; shift <= kShifts; ++shift) {
        data::Query& list = shiftList(shift);
        list.clear();
        for (const QString& line : journal::shiftListStatement(shift))
            list.add(line);
    }
    updtOK.setText(QStringLiteral("update accounts_dep.smena set ok=:ok where id=:id"));
    currentJournal = &module().Smena1;

    buildMenu();
    buildClientArea();
}

DataModule& JournalWindow::module() const {
    return forms_.module;
}

data::Query& JournalWindow::shiftList(int shift) const {
    switch (shift) {
    case 2:
        return module().Smena2;
    case 3:
        return module().Smena3;
    case 4:
        return module().Smena4;
    default:
        return module().Smena1;
    }
}

void JournalWindow::buildMenu() {
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu* menu, QAction*& action, const char* name, const QString& caption,
                       void (JournalWindow::*handler)()) {
        action = menu ? menu->addAction(caption) : MainMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (handler) connect(action, &QAction::triggered, this, handler);
    };
    auto submenu = [this](QMenu*& menu, const char* name, const QString& caption) {
        menu = MainMenu1->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
    };
    submenu(N2, "N2", QStringLiteral("Справочники"));
    item(N2, N1, "N1", QStringLiteral("Рабочие"), &JournalWindow::N1Click);
    item(N2, N3, "N3", QStringLiteral("Изделия"), &JournalWindow::N3Click);
    item(N2, N4, "N4", QStringLiteral("Цены"), &JournalWindow::N4Click);
    item(N2, N6, "N6", QStringLiteral("Операции"), &JournalWindow::N6Click);
    item(N2, N8, "N8", QStringLiteral("Внеурочное"), nullptr);
    submenu(N11, "N11", QStringLiteral("Табель"));
    item(N11, N9, "N9", QStringLiteral("Табель сделка"), &JournalWindow::N9Click);
    item(N11, N13, "N13", QStringLiteral("Табель по сменам"), &JournalWindow::N13Click);
    item(N11, N14, "N14", QStringLiteral("Табель хоз. работ"), &JournalWindow::N14Click);
    item(N11, N15, "N15", QStringLiteral("Табель ср. сдельная"), &JournalWindow::N15Click);
    item(N11, N17, "N17", QStringLiteral("Общий табель"), &JournalWindow::N17Click);
    submenu(N7, "N7", QStringLiteral("Отчеты"));
    item(N7, N10, "N10", QStringLiteral("Сводные отчеты"), &JournalWindow::N10Click);
    item(nullptr, N5, "N5", QStringLiteral("Выход"), &JournalWindow::N5Click);
    item(nullptr, aboutItem, "aboutItem", QStringLiteral("О программе"), &JournalWindow::showAbout);
}

void JournalWindow::buildClientArea() {
    // Client area 1281 x 585 below the menu; controls at fixed places.
    auto* client = new QWidget(this);
    client->setFixedSize(1281, 585);
    auto place = [client](QWidget* w, const char* name, int left, int top, int width, int height) {
        w->setParent(client);
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(left, top, width, height);
    };
    place(RadioButton1, "RadioButton1", 8, 8, 90, 19);
    place(RadioButton2, "RadioButton2", 103, 8, 90, 19);
    place(RadioButton3, "RadioButton3", 198, 8, 98, 19);
    place(RadioButton4, "RadioButton4", 302, 8, 105, 19);
    place(DateT, "DateT", 409, 6, 121, 22);
    place(CBox1, "CBox1", 555, 8, 90, 19);
    place(DBGrid2, "DBGrid2", 0, 32, 1281, 523);
    place(Button1, "Button1", 11, 558, 100, 25);
    place(Button2, "Button2", 117, 558, 115, 25);
    place(Button3, "Button3", 238, 558, 100, 25);
    place(Button8, "Button8", 536, 558, 100, 25);
    place(Button5, "Button5", 864, 558, 113, 25);
    place(Button4, "Button4", 1200, 558, 75, 25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    DateT->setCalendarPopup(true);
    DateT->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    calendar_ = DateT->calendarWidget()->window();
    DateT->installEventFilter(this);
    calendar_->installEventFilter(this);

    // Enter in the date picker applies the date; no button takes Enter from the grid or the picker,
    // a focused button takes it itself.
    ui::handleEnter(this, {nullptr, [this] { return DBGrid2; }});

    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    DBGrid2->setCellStyle([this](int row, int column, ui::CellStyle& style) {
        const data::DatasetModel* model = DBGrid2->datasetModel();
        if (!model || model->columns().at(column).field != QLatin1String("ok")) return;
        style.font.setBold(true);
        style.text = isConfirmed(model->rawValue(row, column).toString()) ? kShiftGreen : ui::kDayOffRed;
    });

    RadioButton1->setChecked(true);
    showShift(1);
    ui::setMarked(CBox1, false, ui::kDayOffRed);

    connect(RadioButton1, &QRadioButton::toggled, this, &JournalWindow::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::toggled, this, &JournalWindow::RadioButton2Click);
    connect(RadioButton3, &QRadioButton::toggled, this, &JournalWindow::RadioButton3Click);
    connect(RadioButton4, &QRadioButton::toggled, this, &JournalWindow::RadioButton4Click);
    connect(CBox1, &QCheckBox::toggled, this, &JournalWindow::CBox1Click);
    connect(DBGrid2, &ui::DbGrid::rowDoubleClicked, this, &JournalWindow::DBGrid2DblClick);
    connect(Button1, &QPushButton::clicked, this, &JournalWindow::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &JournalWindow::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &JournalWindow::Button3Click);
    connect(Button8, &QPushButton::clicked, this, &JournalWindow::Button8Click);
    connect(Button5, &QPushButton::clicked, this, &JournalWindow::Button5Click);
    connect(Button4, &QPushButton::clicked, this, &JournalWindow::Button4Click);
}

void JournalWindow::Timer1Timer() {
    forms_.checkVersionReported();
}

// The window becomes active when the login shows it; a window opened from it runs the routine again
// when it closes (openChild). Message boxes do not count.
void JournalWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

bool JournalWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DateT && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DateT->interpretText();
            DateTChange();
            return true;
        }
    } else if (watched == calendar_ && event->type() == QEvent::Hide) {
        // The calendar has closed: the picker holds the chosen day once the popup has finished.
        QMetaObject::invokeMethod(this, &JournalWindow::DateTChange, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

int JournalWindow::openChild(QDialog* window) {
    const int result = ui::showModal(window);
    FormActivate();
    return result;
}

void JournalWindow::FormActivate() {
    const QDate today = ui::Clock::today();
    DateT->setDate(today);
    if (isWeekend(today)) CBox1->setChecked(true);
    for (int shift = 1; shift <= kShifts; ++shift) {
        shiftList(shift).close();
        shiftList(shift).setFiltered(false);
    }
    for (int shift = 1; shift <= kShifts; ++shift) {
        shiftList(shift).setParam(QStringLiteral("data"), DateT->date());
        shiftList(shift).open();
    }
}

void JournalWindow::reopenShiftLists() {
    for (int shift = 1; shift <= kShifts; ++shift)
        shiftList(shift).close();
    for (int shift = 1; shift <= kShifts; ++shift) {
        shiftList(shift).setParam(QStringLiteral("data"), DateT->date());
        shiftList(shift).open();
    }
}

void JournalWindow::DateTChange() {
    {
        WaitCursor wait;
        reopenShiftLists();
        CBox1->setChecked(isWeekend(DateT->date()));
    }
    DBGrid2->setFocus();
}

// The lists are read again for the date they were last opened with, not a date typed since.
void JournalWindow::Button8Click() {
    WaitCursor wait;
    for (int shift = 1; shift <= kShifts; ++shift)
        shiftList(shift).close();
    for (int shift = 1; shift <= kShifts; ++shift)
        shiftList(shift).open();
}

// The grid shows the shift's list (as it was last read) and the shift's button is marked.
void JournalWindow::showShift(int shift) {
    DBGrid2->bind(shiftList(shift), journalColumns());
    QRadioButton* const buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    for (int n = 1; n <= kShifts; ++n)
        ui::setMarked(buttons[n - 1], n == shift, kShiftGreen);
}

void JournalWindow::switchShift(int shift) {
    showShift(shift);
    currentShift = shift;
}

void JournalWindow::RadioButton1Click() {
    if (RadioButton1->isChecked()) switchShift(1);
}

void JournalWindow::RadioButton2Click() {
    if (RadioButton2->isChecked()) switchShift(2);
}

void JournalWindow::RadioButton3Click() {
    if (RadioButton3->isChecked()) switchShift(3);
}

void JournalWindow::RadioButton4Click() {
    if (RadioButton4->isChecked()) switchShift(4);
}

void JournalWindow::CBox1Click() {
    ui::setMarked(CBox1, CBox1->isChecked(), ui::kDayOffRed);
}

// Deletes the selected entry and carries the worker's remaining hours of that day into his shift row
// of the month (domain/JournalStore.h): the day's cell gets the remaining sum, or is cleared when
// nothing remains, and the row goes only once none of its days holds hours. The entry's own worker,
// shift and day count, as the database holds them.
void JournalWindow::Button3Click() {
    data::Query& list = shiftList();
    if (!list.active() || list.isEmpty() || list.fieldByName(QStringLiteral("id")).asString().isEmpty())
        return;
    if (!ui::question(QStringLiteral("Удалить позицию из списка?"), QStringLiteral("Удаление"))) return;

    const int id = list.fieldByName(QStringLiteral("id")).asInteger();
    const domain::WriteResult result =
        domain::deleteJournalEntry(module().connection, id, {.statement = &module().DelSmena});
    list.close();
    list.open();
    if (result == domain::WriteResult::Missing)
        ui::error(QStringLiteral("Позиция не найдена: её удалили на другом рабочем месте."));
}

// Confirms the selected entry or takes the confirmation back; the foreman may not.
void JournalWindow::DBGrid2DblClick() {
    if (profile == QLatin1String(login::kForemanCode)) return;
    currentJournal = &shiftList();
    if (!currentJournal->active() || currentJournal->isEmpty()) return;
    const QString mark = currentJournal->fieldByName(QStringLiteral("ok")).asString();
    updtOK.setParam(QStringLiteral("ok"), isConfirmed(mark) ? QStringLiteral("no") : QStringLiteral("ok"));
    updtOK.setParam(QStringLiteral("id"), currentJournal->fieldByName(QStringLiteral("id")).asInteger());
    updtOK.execute();
    currentJournal->refresh(); // back on the same row number
}

// The entry editor opens for a new entry (Button1) or the selected one (Button2).
void JournalWindow::Button1Click() {
    forms_.entryEditor->openForNew();
}

void JournalWindow::Button2Click() {
    forms_.entryEditor->openForChange();
}

// The extra-work register of the journal date; once it has closed the activation routine runs.
void JournalWindow::Button5Click() {
    forms_.extraWorkRegister->openOn(DateT->date());
    FormActivate();
}

void JournalWindow::Button4Click() {
    close();
}

void JournalWindow::N5Click() {
    Button4Click();
}

void JournalWindow::showAbout() {
    const startup::BuildStamp build = startup::currentBuildStamp();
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

void JournalWindow::openDirectory(ListWindow& window, data::Dataset& list) {
    window.Tag = 0;
    list.open();
    window.Button2->setDefault(false);
    window.Button2->setText(QStringLiteral("Изменить"));
    window.Button1->setVisible(true);
    window.Button3->setVisible(true);
    openChild(&window);
    list.close();
}

void JournalWindow::N1Click() {
    openDirectory(*forms_.workerList, module().Workers);
}

void JournalWindow::N3Click() {
    openDirectory(*forms_.productList, module().Izdel);
}

void JournalWindow::N4Click() {
    openDirectory(*forms_.priceList, module().Oper);
}

void JournalWindow::N6Click() {
    module().Vid_oper.setFiltered(false);
    openDirectory(*forms_.operationKindList, module().Vid_oper);
}

// Pay timesheet: piecework, housekeeping work, average piecework, combined.
void JournalWindow::N9Click() {
    forms_.payTimesheet->openMode(timesheets::Piecework, std::bind_front(&JournalWindow::openChild, this));
}

void JournalWindow::N14Click() {
    forms_.payTimesheet->openMode(timesheets::Housekeeping, std::bind_front(&JournalWindow::openChild, this));
}

void JournalWindow::N15Click() {
    forms_.payTimesheet->openMode(timesheets::AveragePiecework,
                                  std::bind_front(&JournalWindow::openChild, this));
}

void JournalWindow::N17Click() {
    forms_.payTimesheet->openMode(timesheets::General, std::bind_front(&JournalWindow::openChild, this));
}

// Shift timesheet, on the month of the journal date.
void JournalWindow::N13Click() {
    forms_.shiftTimesheet->openFrom(DateT->date(), std::bind_front(&JournalWindow::openChild, this));
}

// Summary reports, over the previous month.
void JournalWindow::N10Click() {
    forms_.summaryReports->openFromMenu();
}
