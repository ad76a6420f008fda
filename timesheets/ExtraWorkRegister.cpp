#include "timesheets/ExtraWorkRegister.h"

#include "data/Connection.h"
#include "data/Sql.h"
#include "domain/ExtraWorkStore.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "timesheets/ExtraWorkEditor.h"
#include "ui/EnterKeys.h"
#include "ui/Marked.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

using data::sql::integer;

namespace {

constexpr int kHousekeeping = 7777;

QVector<data::GridColumn> registerColumns() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {QStringLiteral("fio"), QStringLiteral("ФИО"), 300, left},
        {QStringLiteral("s_caption"), QStringLiteral("Номенклатура"), 267, left},
        {QStringLiteral("vid"), QStringLiteral("Работа"), 156, left},
        {QStringLiteral("price"), QStringLiteral("Цена"), 80, right},
        {QStringLiteral("cnt"), QStringLiteral("Кол-во"), 64, right},
        {QStringLiteral("summ"), QStringLiteral("Итого"), 80, right, true, QStringLiteral("#0.00")},
        {QStringLiteral("s_holiday"), QStringLiteral("Вых."), 33, Qt::AlignCenter},
        {QStringLiteral("s_night"), QStringLiteral("Ноч."), 33, Qt::AlignCenter},
    };
}

bool isWeekend(const QDate& day) {
    return day.dayOfWeek() >= 6;
}

} // namespace

QStringList ExtraWorkRegister::listStatement() {
    // The join with the price rows only asks that a price row of the extra-work kinds exists; distinct
    // removes the repetitions it makes.
    return {
        QStringLiteral(
            "select distinct vo.vid, p.fio, i.s_caption, (f.cnt*f.price) as summ,  f.*, case when "
            "f.i_holiday=0 then '' else '+' end as s_holiday, case when f.i_night=0 then '' else '+' "
            "end as s_night"),
        QStringLiteral("from accounts_dep.fatigue f, cmn_classifier.item i, accounts_dep.person "
                       "p,accounts_dep.vid_oper vo, accounts_dep.oper o "),
        QStringLiteral(
            "where f.id_nom =i.id and p.id=f.id_p and vo.id = f.id_o and o.i_id >=7777 and o.vid >=7777 "
            "and f.d_date = :d_date"),
        QStringLiteral("order by p.fio, f.id"),
    };
}

QString ExtraWorkRegister::averagePieceworkStatement(const QDate& day) {
    const QDate next = QDate(day.year(), day.month(), 1).addMonths(1);
    // The group's subquery yields one row per record (its worker and group), so it needs no order.
    return QStringLiteral(
               "UPDATE accounts_dep.fatigue f SET price=coalesce((select case when "
               "coalesce(sum(s.time),0)::numeric(10,2)=0 then 0 else  "
               "coalesce(sum((s.kol_vo-s.brak)*(s.cena+s.cena*f.i_holiday))/sum(time),0)::numeric(10,2) end "
               "as price  "
               "from cmn_classifier.item i, accounts_dep.smena s, accounts_dep.izdel gas, "
               "accounts_dep.person p where "
               "i.id_level =2 and s.i_id = gas.id and gas.id_class_item =i.id  and s.data<'01.%1.%2' and "
               "s.data>='01.%3.%4' and p.id=s.w_id and p.id=f.id_p and i.id=f.id_nom group by i.s_caption, "
               "i.id, "
               "p.id),0) where i_mnth = %3 and i_year = %4 and id_o =7778")
        .arg(integer(next.month()), integer(next.year()), integer(day.month()), integer(day.year()));
}

ExtraWorkRegister::ExtraWorkRegister(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , fatigue(forms.module.connection)
    , DBGrid1(new ui::DbGrid(this))
    , Button5(new QPushButton(QStringLiteral("Добавить"), this))
    , Button6(new QPushButton(QStringLiteral("Изменить"), this))
    , Button7(new QPushButton(QStringLiteral("Удалить"), this))
    , Button1(new QPushButton(QStringLiteral("Расчитать ср.сд."), this))
    , DTPcker1(new QDateEdit(this))
    , CBox1(new QCheckBox(QStringLiteral("Выходной"), this))
    , Button8(new QPushButton(QStringLiteral("Выход"), this))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form25"));
    setWindowTitle(QStringLiteral("Хоз. работы (25)"));
    fatigue.setObjectName(QStringLiteral("fatigue"));
    for (const QString& line : listStatement())
        fatigue.add(line);
    layOut();

    connect(DBGrid1, &ui::DbGrid::rowDoubleClicked, this, &ExtraWorkRegister::Button6Click);
    connect(Button5, &QPushButton::clicked, this, &ExtraWorkRegister::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &ExtraWorkRegister::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &ExtraWorkRegister::Button7Click);
    connect(Button1, &QPushButton::clicked, this, &ExtraWorkRegister::Button1Click);
    connect(Button8, &QPushButton::clicked, this, &ExtraWorkRegister::Button4Click);
    connect(DTPcker1, &QDateEdit::dateChanged, this, &ExtraWorkRegister::DTPcker1Change);
    connect(CBox1, &QCheckBox::toggled, this, &ExtraWorkRegister::CBox1Click);
}

void ExtraWorkRegister::layOut() {
    const std::pair<QWidget*, const char*> named[] = {
        {DBGrid1, "DBGrid1"}, {Button5, "Button5"},   {Button6, "Button6"}, {Button7, "Button7"},
        {Button1, "Button1"}, {DTPcker1, "DTPcker1"}, {CBox1, "CBox1"},     {Button8, "Button8"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    DBGrid1->bind(fatigue, registerColumns());
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DTPcker1->setCalendarPopup(true);
    DTPcker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ui::setMarked(CBox1, false, ui::kDayOffRed);

    // No button takes Enter from the grid or the date; a focused button takes it itself.
    ui::handleEnter(this, {nullptr, [this] { return DBGrid1; }});

    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Button5, Button6, Button7, Button1, DTPcker1, CBox1})
        bottom->addWidget(w);
    bottom->addStretch();
    bottom->addWidget(Button8);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    setFixedSize(1054, 650);
}

int ExtraWorkRegister::openOn(const QDate& day) {
    {
        // Not a change by the user: the day-off flag stays as it is.
        const QSignalBlocker quiet(DTPcker1);
        DTPcker1->setDate(day);
    }
    const int result = ui::showModal(this);
    fatigue.close();
    return result;
}

void ExtraWorkRegister::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

void ExtraWorkRegister::loadList(int recNo) {
    fatigue.close();
    fatigue.setParam(QStringLiteral("d_date"), DTPcker1->date());
    fatigue.open();
    if (recNo > 0 && fatigue.recordCount() > 0) fatigue.setRecNo(std::min(recNo, fatigue.recordCount()));
}

// Runs when the register is shown and again when a window opened from it closes; the list keeps its
// row number then.
void ExtraWorkRegister::FormActivate() {
    loadList(fatigue.active() ? fatigue.recNo() : 0);
    shiftNumber = 1;
}

void ExtraWorkRegister::DTPcker1Change() {
    CBox1->setChecked(isWeekend(DTPcker1->date()));
    loadList(0);
}

void ExtraWorkRegister::CBox1Click() {
    ui::setMarked(CBox1, CBox1->isChecked(), ui::kDayOffRed);
}

void ExtraWorkRegister::openEditor() {
    ExtraWorkEditor& editor = *forms_.extraWorkEditor;
    ui::showModal(&editor);
    editor.type_work.close();
    FormActivate();
}

void ExtraWorkRegister::Button5Click() {
    ExtraWorkEditor& editor = *forms_.extraWorkEditor;
    editor.Tag = 0;
    editor.type_work.open();
    editor.Edit1->clear();
    editor.Edit2->clear();
    editor.Edit6->setText(QStringLiteral("0"));
    editor.CBox1->setChecked(false);
    editor.CBox1->setEnabled(true);
    editor.workerId = 0;
    editor.nomenclatureId = 0;
    editor.cb_type_work->setKeyValue(kHousekeeping);
    openEditor();
}

// The night flag of a saved record is shown but not changed here.
void ExtraWorkRegister::Button6Click() {
    if (!fatigue.active() || fatigue.isEmpty()) return;
    ExtraWorkEditor& editor = *forms_.extraWorkEditor;
    editor.Tag = 1;
    editor.type_work.open();
    editor.Edit1->setText(fatigue.fieldByName(QStringLiteral("fio")).asString());
    editor.Edit2->setText(fatigue.fieldByName(QStringLiteral("s_caption")).asString());
    editor.Edit6->setText(fatigue.fieldByName(QStringLiteral("cnt")).asString());
    editor.nomenclatureId = fatigue.fieldByName(QStringLiteral("id_nom")).asInteger();
    editor.workerId = fatigue.fieldByName(QStringLiteral("id_p")).asInteger();
    editor.cb_type_work->setKeyValue(fatigue.fieldByName(QStringLiteral("id_o")).asInteger());
    editor.CBox1->setChecked(fatigue.fieldByName(QStringLiteral("i_night")).asInteger() != 0);
    editor.CBox1->setEnabled(false);
    openEditor();
}

// Deletes the current record and sets its day in the worker's extra-work row to the hours that remain
// (domain/ExtraWorkStore.h): the day is cleared when nothing remains, and the row goes only once none
// of its days holds hours.
void ExtraWorkRegister::Button7Click() {
    if (!fatigue.active() || fatigue.isEmpty()) return;
    if (!ui::question(QStringLiteral("Удалить позицию из списка?"), QStringLiteral("Удаление"))) return;
    const int at = fatigue.recNo();
    DataModule& module = forms_.module;
    const domain::WriteResult result =
        domain::deleteExtraWork(module.connection, fatigue.fieldByName(QStringLiteral("id")).asInteger(),
                                {.statement = &module.SQL_exec});
    loadList(at);
    if (result == domain::WriteResult::Missing)
        ui::error(QStringLiteral("Запись не найдена: её удалили на другом рабочем месте."));
}

// Prices every average-piecework record of the picker's month, not only the day shown.
void ExtraWorkRegister::Button1Click() {
    DataModule& module = forms_.module;
    module.SQL_exec.setText(averagePieceworkStatement(DTPcker1->date()));
    module.SQL_exec.execute();
    loadList(fatigue.active() ? fatigue.recNo() : 0);
}

void ExtraWorkRegister::Button4Click() {
    reject();
}
