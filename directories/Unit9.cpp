/*
 * Edits one operation-kind name in DataModule6's Vid_oper. Button1Click trims the name and refuses
 * an empty one. It refuses a name that matches an existing kind without regard to letter case.
 * Otherwise it inserts or edits a row, depending on Tag, posts it, reopens the dataset and
 * accepts. Each time the window is activated, the event override gives the name field the focus.
 */
#include "directories/Unit9.h"

#include "data/Sql.h"
#include "startup/Forms.h"
#include "startup/Unit6.h"
#include "ui/Messages.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using data::sql::escaped;
using data::sql::integer;

TForm9::TForm9(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , GroupBox1(new QGroupBox(QStringLiteral("Вид операции"), this))
    , Edit1(new QLineEdit(GroupBox1))
    , Button1(new QPushButton(QStringLiteral("Записать"), this))
    , Button2(new QPushButton(QStringLiteral("Отмена"), this))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form9"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));

    Edit1->setFixedWidth(337);
    Edit1->setMaxLength(50); // the width of vid
    auto* fields = new QFormLayout(GroupBox1);
    fields->addRow(QStringLiteral("Операция"), Edit1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller passes the name already upper-cased, because it is compared with upper(vid). It is
// escaped because it goes inside quotes.
QString TForm9::duplicateStatement(const QString& upperName) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='") +
           escaped(upperName) + QStringLiteral("'");
}

// The changed kind's own row is excluded, so keeping its name or changing only its letter case is
// not a duplicate.
QString TForm9::duplicateStatement(const QString& upperName, int kindId) {
    return duplicateStatement(upperName) + QStringLiteral(" and id<>") + integer(kindId);
}

void TForm9::FormActivate() {
    Edit1->setFocus();
}

void TForm9::Button1Click() {
    TDataModule6& module = forms_.DataModule6;
    data::Query& kinds = module.Vid_oper;
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    const QString upper = name.toUpper();
    const QString message = QStringLiteral("Такая операция уже заведена!");
    // A true result ends the save here, so the dialog stays open for another name.
    if (Tag == 1
            ? module.IsDuplicate(duplicateStatement(upper), message)
            : module.IsDuplicate(
                  duplicateStatement(upper, kinds.fieldByName(QStringLiteral("id")).asInteger()), message))
        return;
    // Any Tag other than 1 edits the current row, so the id used in the duplicate check is the
    // same row that gets written.
    if (Tag == 1)
        kinds.insert();
    else
        kinds.edit();
    try {
        kinds.fieldByName(QStringLiteral("vid")).setValue(name);
        kinds.post();
    } catch (...) {
        kinds.cancel(); // the list stays browsable after a refused write
        throw;
    }
    // Reopening rereads the list, so an added or renamed kind shows up in the query's order.
    kinds.close();
    kinds.open();
    accept();
}

bool TForm9::event(QEvent* event) {
    // FormActivate runs before the base handler, so the focus is set on every activation and not
    // only the first.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}
