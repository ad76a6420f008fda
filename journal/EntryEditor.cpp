#include "journal/EntryEditor.h"

#include "data/Connection.h"
#include "data/DatasetModel.h"
#include "data/Sql.h"
#include "directories/PriceList.h"
#include "directories/WorkerList.h"
#include "domain/JournalStore.h"
#include "journal/JournalWindow.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Clock.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/TextFields.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QRegularExpressionValidator>

using data::sql::integer;

namespace {

constexpr int kPickerTag = 1;

const QString kIncomplete = QStringLiteral("Все поля должны быть заполнены!");

// Prices and sums as the editor shows them: rounded to four decimals, written with ".".
QString shown(double value) {
    return data::plainNumber(data::sql::price(value).toDouble());
}

} // namespace

EntryEditor::EntryEditor(Forms& forms, QWidget* parent)
    : EditorWindow(QStringLiteral("Закрыто мастером"), parent)
    , Label1(new QLabel(QStringLiteral("ФИО"), GroupBox1))
    , Edit1(new QLineEdit(GroupBox1))
    , Button3(new QPushButton(QStringLiteral("..."), GroupBox1))
    , Label2(new QLabel(QStringLiteral("Операция"), GroupBox1))
    , Edit2(new QLineEdit(GroupBox1))
    , Button4(new QPushButton(QStringLiteral("..."), GroupBox1))
    , Label3(new QLabel(QStringLiteral("Кол-во"), GroupBox1))
    , Edit3(new QLineEdit(GroupBox1))
    , Label7(new QLabel(QStringLiteral("Время"), GroupBox1))
    , Edit6(new QLineEdit(QStringLiteral("0"), GroupBox1))
    , Label6(new QLabel(QStringLiteral("Цвет"), GroupBox1))
    , Edit5(new QLineEdit(GroupBox1))
    , Label5(new QLabel(QStringLiteral("Дата"), GroupBox1))
    , DTimeP(new QDateEdit(GroupBox1))
    , Label4(new QLabel(QStringLiteral("Брак"), GroupBox1))
    , Edit4(new QLineEdit(QStringLiteral("0"), GroupBox1))
    , Label8(new QLabel(QStringLiteral("Цена база"), GroupBox1))
    , Edit8(new QLineEdit(GroupBox1))
    , Label10(new QLabel(QStringLiteral("Цена итог"), GroupBox1))
    , Edit7(new QLineEdit(GroupBox1))
    , Label9(new QLabel(QStringLiteral("Сумма"), GroupBox1))
    , Edit9(new QLineEdit(GroupBox1))
    , SmenaIU(forms.module.connection)
    , forms_(forms) {
    setObjectName(QStringLiteral("Form11"));
    layOut();

    forms.workerList->setHandBack(kPickerTag, [this](const ListWindow::Choice& worker) {
        Edit1->setText(worker.name);
        workerId = worker.id;
    });
    forms.priceList->setHandBack(kPickerTag, [this](const ListWindow::Choice&) { takeOperation(); });
    connect(Button3, &QPushButton::clicked, this, &EntryEditor::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &EntryEditor::Button4Click);
}

void EntryEditor::layOut() {
    const std::pair<QWidget*, const char*> named[] = {
        {Label1, "Label1"}, {Edit1, "Edit1"},     {Button3, "Button3"}, {Label2, "Label2"},
        {Edit2, "Edit2"},   {Button4, "Button4"}, {Label3, "Label3"},   {Edit3, "Edit3"},
        {Label7, "Label7"}, {Edit6, "Edit6"},     {Label6, "Label6"},   {Edit5, "Edit5"},
        {Label5, "Label5"}, {DTimeP, "DTimeP"},   {Label4, "Label4"},   {Edit4, "Edit4"},
        {Label8, "Label8"}, {Edit8, "Edit8"},     {Label10, "Label10"}, {Edit7, "Edit7"},
        {Label9, "Label9"}, {Edit9, "Edit9"},

    };
    for (const auto& [widget, name] : named)
        widget->setObjectName(QString::fromLatin1(name));

    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox, QLabel { font-weight: bold; }"));
    for (QLineEdit* picked : {Edit1, Edit2}) {
        picked->setReadOnly(true);
        picked->setFocusPolicy(Qt::NoFocus);
        picked->installEventFilter(this);
        ui::showFromStart(picked); // the worker's name and the product's mark come first
    }
    for (QLineEdit* price : {Edit8, Edit7, Edit9}) {
        price->setReadOnly(true);
        price->setFocusPolicy(Qt::ClickFocus);
        price->setAlignment(Qt::AlignRight);
    }
    // Digits only, few enough that every number fits the journal's integer columns.
    for (QLineEdit* digits : {Edit3, Edit4, Edit5, Edit6}) {
        const int most = digits == Edit6 ? 4 : 9;
        digits->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(most)), digits));
        digits->setAlignment(Qt::AlignRight);
        ui::selectWholeOnFocus(digits);
    }
    for (QLineEdit* left : {Edit3, Edit6})
        left->installEventFilter(this);
    Edit1->setMinimumWidth(320);
    DTimeP->setCalendarPopup(true);
    DTimeP->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    for (QPushButton* dots : {Button3, Button4})
        dots->setFixedWidth(28);

    auto* fields = new QGridLayout(GroupBox1);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Edit1, 0, 1, 1, 4);
    fields->addWidget(Button3, 0, 5);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1, 1, 4);
    fields->addWidget(Button4, 1, 5);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(Edit3, 2, 1);
    fields->addWidget(Label7, 2, 2);
    fields->addWidget(Edit6, 2, 3);
    fields->addWidget(Label6, 3, 2);
    fields->addWidget(Edit5, 3, 3);
    fields->addWidget(Label5, 3, 0);
    fields->addWidget(DTimeP, 3, 1);
    fields->addWidget(Label4, 4, 0);
    fields->addWidget(Edit4, 4, 1);
    fields->addWidget(Label8, 5, 0);
    fields->addWidget(Edit8, 5, 1);
    fields->addWidget(Label10, 5, 2);
    fields->addWidget(Edit7, 5, 3);
    fields->addWidget(Label9, 6, 2);
    fields->addWidget(Edit9, 6, 3);

    Button1->setText(QStringLiteral("Запись"));
    setFirstField(Button3);
    setTabOrder(Button3, Button4);
    setTabOrder(Button4, Edit3);
    setTabOrder(Edit3, Edit6);
    setTabOrder(Edit6, Edit5);
    setTabOrder(Edit5, DTimeP);
    setTabOrder(DTimeP, Edit4);
    setTabOrder(Edit4, Button1);
    setTabOrder(Button1, Button2);
    setFixedSize(sizeHint());
}

double EntryEditor::unitPriceOf(double base, bool dayOff, int shift) {
    double price = base;
    if (dayOff) price *= 2;
    if (shift == 3)
        price *= 1.2;
    else if (shift == 4)
        price *= 1.5;
    return price;
}

bool EntryEditor::isPainting(const QString& text) {
    return text.toUpper().contains(QStringLiteral("КРАСКА"));
}

void EntryEditor::openForNew() {
    JournalWindow& journal = *forms_.journal;
    journal.currentJournal = &journal.shiftList();
    DTimeP->setDate(journal.DateT->date());
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit5})
        box->clear();
    Edit4->setText(QStringLiteral("0"));
    Edit6->setText(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("Заведение новой позиции (11)"));
    Tag = 1;
    journal.openChild(this);
}

void EntryEditor::openForChange() {
    JournalWindow& journal = *forms_.journal;
    data::Query& list = journal.shiftList();
    journal.currentJournal = &list;
    const int at = list.recNo();
    if (!list.active() || list.isEmpty()) return;
    setWindowTitle(QStringLiteral("Изменение данных о позиции (11)"));
    Tag = 2;
    auto field = [&list](const char* name) { return list.fieldByName(QString::fromLatin1(name)); };
    entryId_ = field("id").asInteger();
    unitPrice = field("cena").asFloat();
    Edit7->setText(shown(unitPrice));
    Edit9->setText(shown(field("kol_vo").asFloat() * unitPrice));
    DTimeP->setDate(field("data").asDate());
    Edit1->setText(field("fio").asString().trimmed());
    const QString kind = field("vid").asString().trimmed();
    Edit2->setText(field("marka").asString().trimmed() + QStringLiteral("; ") + kind + QStringLiteral("; ") +
                   PriceList::outputName(field("naimen").asInteger()));
    Edit3->setText(field("kol_vo").asString().trimmed());
    Edit4->setText(field("brak").asString().trimmed());
    workerId = field("w_id").asInteger();
    productId = field("i_id").asInteger();
    operationId = field("o_id").asInteger();
    Edit6->setText(QString::number(field("time").asInteger()));
    applyColourRule(isPainting(kind));
    if (isPainting(kind)) Edit5->setText(field("color").asString().trimmed());
    // "Цена база" shows the entry's own price row until another operation is picked.
    data::Query& control = forms_.module.Control;
    control.close();
    control.clear();
    control.add(QStringLiteral("select min(price) as cena from accounts_dep.norm where o_id=") +
                integer(operationId));
    control.open();
    basePrice = control.fieldByName(QStringLiteral("cena")).asFloat();
    control.close();
    Edit8->setText(shown(basePrice));

    journal.openChild(this);
    if (list.recordCount() > 0 && at > 0) list.setRecNo(std::min(at, list.recordCount()));
}

bool EntryEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Edit1) Button3Click();
        if (watched == Edit2) Button4Click();
    } else if (event->type() == QEvent::FocusOut && (watched == Edit3 || watched == Edit6)) {
        recompute();
    }
    return QDialog::eventFilter(watched, event);
}

void EntryEditor::Button3Click() {
    ListWindow& workers = *forms_.workerList;
    workers.preparePicker(kPickerTag);
    ui::showModal(&workers);
    forms_.module.Workers.close();
}

void EntryEditor::Button4Click() {
    PriceList& prices = *forms_.priceList;
    data::Query& oper = forms_.module.Oper;
    prices.preparePicker(kPickerTag);
    data::Query* journal = forms_.journal->currentJournal;
    if (Tag == 1 || !journal || journal->isEmpty())
        oper.first();
    else
        oper.locate(QStringLiteral("id"), journal->fieldByName(QStringLiteral("o_id")).value());
    ui::showModal(&prices);
    prices.endPicker();
    // The list stays open, unfiltered, on the row that was chosen or last current.
    const QVariant chosen = oper.isEmpty() ? QVariant() : oper.fieldByName(QStringLiteral("id")).value();
    oper.setFiltered(false);
    if (chosen.isValid()) oper.locate(QStringLiteral("id"), chosen);
    applyColourRule(isPainting(Edit2->text()));
    recompute();
}

void EntryEditor::takeOperation() {
    DataModule& module = forms_.module;
    data::Query& oper = module.Oper;
    const JournalWindow& journal = *forms_.journal;
    productId = oper.fieldByName(QStringLiteral("i_id")).asInteger();
    operationId = oper.fieldByName(QStringLiteral("id")).asInteger();
    basePrice = oper.fieldByName(QStringLiteral("cena")).asFloat();
    unitPrice = unitPriceOf(basePrice, journal.CBox1->isChecked(), journal.currentShift);
    data::Query& control = module.Control;
    control.close();
    control.clear();
    control.add(QStringLiteral("select marka from accounts_dep.izdel where id=") + integer(productId));
    control.open();
    const QString marka = control.fieldByName(QStringLiteral("marka")).asString().trimmed();
    control.close();
    Edit2->setText(marka + QStringLiteral("; ") +
                   oper.fieldByName(QStringLiteral("vid")).asString().trimmed() + QStringLiteral("; ") +
                   PriceList::outputName(oper.fieldByName(QStringLiteral("naimen")).asInteger()));
}

void EntryEditor::applyColourRule(bool painting) {
    if (!painting) Edit5->clear();
    Edit5->setEnabled(painting);
    Label6->setEnabled(painting);
}

void EntryEditor::recompute() {
    for (QLineEdit* box : {Edit6, Edit3})
        if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
    Edit7->setText(shown(unitPrice));
    Edit8->setText(shown(basePrice));
    Edit9->setText(shown(Edit3->text().toDouble() * unitPrice));
}

// Saves the entry and rolls the worker's hours of the day into his shift row (domain/JournalStore.h).
// A duplicate or an entry deleted meanwhile is reported once the save's transaction has ended.
void EntryEditor::Button1Click() {
    const bool painting = isPainting(Edit2->text());
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) {
        if ((box != Edit5 || painting) && box->text().trimmed().isEmpty()) {
            ui::error(kIncomplete);
            return;
        }
    }
    JournalWindow& journal = *forms_.journal;
    DataModule& module = forms_.module;
    journal.currentJournal = &journal.shiftList();
    const QString colour = Edit5->text().trimmed();
    const domain::JournalEntry entry{workerId,
                                     productId,
                                     operationId,
                                     unitPrice,
                                     Edit3->text().trimmed(),
                                     Edit4->text().trimmed(),
                                     Edit6->text().trimmed(),
                                     DTimeP->date(),
                                     journal.currentShift,
                                     colour.isEmpty() ? 0 : colour.toInt()};
    const int id = Tag == 1 ? 0 : entryId_;
    switch (
        domain::saveJournalEntry(module.connection, entry, ui::Clock::today(), id, {.statement = &SmenaIU})) {
    case domain::WriteResult::Duplicate:
        ui::error(QStringLiteral("Позиция с такими параметрами уже заведена!"));
        return;
    case domain::WriteResult::Missing:
        ui::error(QStringLiteral("Позиция не найдена: её удалили на другом рабочем месте."));
        return;
    case domain::WriteResult::Done:
        break;
    }
    if (journal.currentJournal->active()) journal.currentJournal->refresh();
    for (data::Query* timesheet : {&module.H_Tabel_1, &module.H_Tabel_2, &module.H_Tabel_3})
        timesheet->close();
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        box->clear();
    reject();
}
