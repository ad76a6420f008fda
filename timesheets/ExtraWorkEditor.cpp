#include "timesheets/ExtraWorkEditor.h"

#include "data/Connection.h"
#include "data/DatasetModel.h"
#include "data/Sql.h"
#include "directories/WorkerList.h"
#include "domain/ExtraWorkStore.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "timesheets/ExtraWorkRegister.h"
#include "timesheets/NomenclaturePicker.h"
#include "ui/EnterKeys.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/TextFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

constexpr int kWorkerPickerTag = 24;

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

double ExtraWorkEditor::recordPrice(double rate, bool dayOff, bool night) {
    double price = rate;
    if (dayOff) price *= 2;
    if (night) price *= 1.2;
    return data::sql::price(price).toDouble();
}

ExtraWorkEditor::ExtraWorkEditor(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , type_work(forms.module.connection)
    , GroupBox1(new QGroupBox(QStringLiteral("Закрыто мастером"), this))
    , Edit1(new QLineEdit(GroupBox1))
    , Button3(new QPushButton(QStringLiteral("..."), GroupBox1))
    , Edit2(new QLineEdit(GroupBox1))
    , Button4(new QPushButton(QStringLiteral("..."), GroupBox1))
    , cb_type_work(new ui::LookupCombo(GroupBox1))
    , Edit6(new QLineEdit(QStringLiteral("0"), GroupBox1))
    , DBEdit1(new QLineEdit(GroupBox1))
    , DBEdit2(new QLineEdit(GroupBox1))
    , CBox1(new QCheckBox(QStringLiteral("Ночные"), GroupBox1))
    , Button1(new QPushButton(QStringLiteral("Записать"), this))
    , Button6(new QPushButton(QStringLiteral("Выход"), this))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form24"));
    setWindowTitle(QStringLiteral("Хоз. работы/среднесдельная (24)"));
    type_work.setObjectName(QStringLiteral("type_work"));
    type_work.add(
        QStringLiteral("select vo.id, vo.vid, n.price, (n.price*:cnt) as summ from accounts_dep.vid_oper "
                       "vo,accounts_dep.norm n, accounts_dep.oper o "));
    type_work.add(QStringLiteral("where n.o_id =o.id and o.vid=vo.id and (vo.id = 7777 or vo.id = 7778)"));
    type_work.setParam(QStringLiteral("cnt"), 0.0);
    layOut();

    forms.workerList->setHandBack(kWorkerPickerTag, [this](const ListWindow::Choice& choice) {
        Edit1->setText(choice.name);
        workerId = choice.id;
    });
    connect(Button3, &QPushButton::clicked, this, &ExtraWorkEditor::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &ExtraWorkEditor::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &ExtraWorkEditor::Button1Click);
    connect(Button6, &QPushButton::clicked, this, &QDialog::reject);
    // The rate and the pay follow the kind, the hours and the night flag.
    connect(cb_type_work, &ui::LookupCombo::keyChanged, this, &ExtraWorkEditor::showAmounts);
    connect(&type_work, &data::Dataset::reset, this, &ExtraWorkEditor::showAmounts);
    connect(Edit6, &QLineEdit::textChanged, this, &ExtraWorkEditor::showAmounts);
    connect(CBox1, &QCheckBox::toggled, this, &ExtraWorkEditor::showAmounts);
    ui::LookupCombo::routeWheel(this);
}

void ExtraWorkEditor::layOut() {
    const std::pair<QWidget*, const char*> named[] = {
        {GroupBox1, "GroupBox1"}, {Edit1, "Edit1"},     {Button3, "Button3"}, {Edit2, "Edit2"},
        {Button4, "Button4"},     {Edit6, "Edit6"},     {DBEdit1, "DBEdit1"}, {DBEdit2, "DBEdit2"},
        {CBox1, "CBox1"},         {Button1, "Button1"}, {Button6, "Button6"}, {cb_type_work, "cb_type_work"},
    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    for (QLineEdit* shown : {Edit1, Edit2}) {
        shown->setReadOnly(true);
        shown->setFrame(false);
        ui::showFromStart(shown);
    }
    // Up to four digits: hours are whole and positive, and the box cannot overflow.
    Edit6->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), Edit6));
    Edit6->setFixedWidth(40);
    Edit6->setAlignment(Qt::AlignRight);
    ui::selectWholeOnFocus(Edit6);
    for (QLineEdit* amount : {DBEdit1, DBEdit2}) {
        amount->setEnabled(false);
        amount->setFixedWidth(80);
        amount->setAlignment(Qt::AlignRight);
    }
    cb_type_work->bind(type_work, QStringLiteral("id"), QStringLiteral("vid"));
    cb_type_work->setFixedWidth(150);
    QFont bold = CBox1->font();
    bold.setBold(true);
    CBox1->setFont(bold);
    for (QPushButton* dots : {Button3, Button4})
        dots->setFixedWidth(25);

    auto* worker = new QHBoxLayout;
    worker->addWidget(boldLabel(QStringLiteral("ФИО"), GroupBox1));
    worker->addWidget(Edit1, 1);
    worker->addWidget(Button3);
    auto* group = new QHBoxLayout;
    group->addWidget(boldLabel(QStringLiteral("Номенклатура"), GroupBox1));
    group->addWidget(Edit2, 1);
    group->addWidget(Button4);
    auto* work = new QHBoxLayout;
    work->addWidget(cb_type_work);
    work->addWidget(Edit6);
    work->addWidget(new QLabel(QStringLiteral("ч.    Цена"), GroupBox1));
    work->addWidget(DBEdit1);
    work->addWidget(new QLabel(QStringLiteral("р.    Сумма"), GroupBox1));
    work->addWidget(DBEdit2);
    work->addStretch();
    auto* fields = new QVBoxLayout(GroupBox1);
    fields->addLayout(worker);
    fields->addLayout(group);
    fields->addLayout(work);
    fields->addWidget(CBox1);

    // "Записать" takes Enter; the focus starts at the worker's "...", the first control.
    ui::handleEnter(this, {[this] { return Button1; }, [this] { return Button3; }});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);
    setFixedSize(537, 202);
}

void ExtraWorkEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    showAmounts(); // the register's day-off flag may have changed since the last opening
}

bool ExtraWorkEditor::kindChosen() const {
    return type_work.active() && cb_type_work->currentIndex() >= 0;
}

// The chosen kind is the list's current row.
double ExtraWorkEditor::rate() {
    return type_work.fieldByName(QStringLiteral("price")).asFloat();
}

bool ExtraWorkEditor::dayOff() const {
    return forms_.extraWorkRegister->CBox1->isChecked();
}

void ExtraWorkEditor::showAmounts() {
    if (!kindChosen()) {
        DBEdit1->clear();
        DBEdit2->clear();
        return;
    }
    DBEdit1->setText(data::displayText(rate()));
    DBEdit2->setText(
        data::displayText(recordPrice(rate(), dayOff(), CBox1->isChecked()) * Edit6->text().toInt()));
}

void ExtraWorkEditor::Button3Click() {
    ListWindow& workers = *forms_.workerList;
    workers.preparePicker(kWorkerPickerTag);
    ui::showModal(&workers);
    forms_.module.Workers.close();
}

void ExtraWorkEditor::Button4Click() {
    forms_.nomenclaturePicker->pick();
}

// Saves the record and carries the day's hours into the worker's extra-work row
// (domain/ExtraWorkStore.h); a change recomputes the cell the record leaves as well.
void ExtraWorkEditor::Button1Click() {
    if (nomenclatureId == 0 || workerId == 0 || !kindChosen()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    const int hours = Edit6->text().toInt(); // an empty box reads as 0
    if (hours < 1) {
        ui::error(QStringLiteral("Нужно завести количество!"));
        return;
    }
    ExtraWorkRegister& registerWindow = *forms_.extraWorkRegister;
    DataModule& module = forms_.module;
    domain::ExtraWorkRecord record;
    record.nomenclature = nomenclatureId;
    record.kind = int(cb_type_work->keyInteger());
    record.worker = workerId;
    record.day = registerWindow.DTPcker1->date();
    record.shift = registerWindow.shiftNumber;
    record.hours = hours;
    record.price = recordPrice(rate(), dayOff(), CBox1->isChecked());
    record.holiday = dayOff() ? 1 : 0;
    record.night = CBox1->isChecked() ? 1 : 0;
    const int id = Tag == 0 ? 0 : registerWindow.fatigue.fieldByName(QStringLiteral("id")).asInteger();
    if (domain::saveExtraWork(module.connection, record, id, {.statement = &module.SQL_exec}) ==
        domain::WriteResult::Missing) {
        ui::error(QStringLiteral("Запись не найдена: её удалили на другом рабочем месте."));
        return; // nothing written; the register reads the day again when the editor closes
    }
    // The register reads its day again, on the same row number, once the editor has closed.
    accept();
}
