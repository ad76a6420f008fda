#include "directories/OperationKindList.h"

#include "data/RowWriter.h"
#include "directories/OperationKindEditor.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QHeaderView>

OperationKindList::OperationKindList(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.module.Vid_oper, parent) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Виды операций (8)"));
    forms.module.Vid_oper.setText(QStringLiteral("select * from accounts_dep.VID_OPER order by vid"));
    DBGrid1->bind(forms.module.Vid_oper, {{QStringLiteral("vid"), QStringLiteral("Операции"), 309}});
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    placeSearchUnderGrid();
    Edit1->setVisible(false); // shown by the picker's opener only
    setSearch(QStringLiteral("vid"), Match::Prefix);
    // With no row the price editor gets an empty kind and id 0, which its own check refuses.
    setPickFields(QStringLiteral("vid"), QStringLiteral("id"), true);
    setFixedSize(334, 576);
}

void OperationKindList::addRow() {
    OperationKindEditor& editor = *forms_.operationKindEditor;
    editor.Edit1->clear();
    editor.setWindowTitle(QStringLiteral("Заведение нового вида операций"));
    editor.Tag = 1;
    ui::showModal(&editor);
}

void OperationKindList::changeRow() {
    OperationKindEditor& editor = *forms_.operationKindEditor;
    editor.setWindowTitle(QStringLiteral("Изменение данных вида операции"));
    editor.Tag = 2;
    editor.Edit1->setText(dataset().fieldByName(QStringLiteral("vid")).asString().trimmed());
    ui::showModal(&editor);
}

void OperationKindList::removeRow() {
    if (!ui::question(QStringLiteral("Удалить вид операции?"))) return;
    data::RowWriter(dataset()).remove();
    reopenAt(0);
}
