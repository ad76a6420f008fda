/*
 * Shows the operation kinds of DataModule6's Vid_oper as a one-column list, with a prefix search
 * on vid. Adding and changing hand the work to the shared TForm9 dialog, whose Tag tells it
 * whether to insert or edit. TForm9 writes the row and reopens the dataset. Removing deletes the
 * current row after confirmation and reopens at the first row.
 */
#include "directories/Unit8.h"

#include "data/RowWriter.h"
#include "directories/Unit9.h"
#include "startup/Forms.h"
#include "startup/Unit6.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

#include <QHeaderView>

TForm8::TForm8(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6.Vid_oper, parent) {
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Виды операций (8)"));
    // The query text is set before binding, so the grid shows the kinds sorted by name.
    forms.DataModule6.Vid_oper.setText(QStringLiteral("select * from accounts_dep.VID_OPER order by vid"));
    DBGrid1->bind(forms.DataModule6.Vid_oper, {{QStringLiteral("vid"), QStringLiteral("Операции"), 309}});
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    placeSearchUnderGrid();
    Edit1->setVisible(false); // shown by the picker's opener only
    setSearch(QStringLiteral("vid"), Match::Prefix);
    // With no row the price editor gets an empty kind and id 0, which its own check refuses.
    setPickFields(QStringLiteral("vid"), QStringLiteral("id"), true);
    setFixedSize(334, 576);
}

void TForm8::addRow() {
    TForm9& editor = *forms_.Form9;
    editor.Edit1->clear();
    editor.setWindowTitle(QStringLiteral("Заведение нового вида операций"));
    // Tag 1 makes the editor insert a new row and check the name against every kind.
    editor.Tag = 1;
    ui::showModal(&editor);
}

void TForm8::changeRow() {
    TForm9& editor = *forms_.Form9;
    editor.setWindowTitle(QStringLiteral("Изменение данных вида операции"));
    // Tag 2 makes the editor edit Vid_oper's current row, so that row must stay current while the
    // dialog is open.
    editor.Tag = 2;
    editor.Edit1->setText(dataset().fieldByName(QStringLiteral("vid")).asString().trimmed());
    ui::showModal(&editor);
}

void TForm8::removeRow() {
    if (!ui::question(QStringLiteral("Удалить вид операции?"))) return;
    data::RowWriter(dataset()).remove();
    reopenAt(0);
}
