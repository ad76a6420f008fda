#include "directories/WorkerList.h"

#include "directories/WorkerEditor.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/Modal.h"

WorkerList::WorkerList(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.module.Workers, parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Список рабочих"));
    forms.module.Workers.setText(QStringLiteral("select * from accounts_dep.person order by fio"));
    DBGrid1->bind(forms.module.Workers,
                  {{QStringLiteral("fio"), QStringLiteral("ФИО"), 300},
                   {QStringLiteral("s_staffpos_hl"), QStringLiteral("Должность"), 300}});
    Edit1->setFixedWidth(241);
    setSearch(QStringLiteral("fio"), Match::Prefix);
    setPickFields(QStringLiteral("fio"), QStringLiteral("id"), false);
    // The designed 641 x 550, wider when the two columns and the scroll bar need it.
    DBGrid1->setMinimumWidth(DBGrid1->contentWidth());
    setFixedSize(std::max(641, sizeHint().width()), 550);
}

void WorkerList::addRow() {
    WorkerEditor& editor = *forms_.workerEditor;
    editor.Edit1->clear();
    editor.setWindowTitle(QStringLiteral("Заведение данных нового работника"));
    editor.Tag = 1;
    editor.reopenLookups();
    ui::showModal(&editor);
    reopenAt(0);
}

void WorkerList::changeRow() {
    const int at = dataset().recNo();
    WorkerEditor& editor = *forms_.workerEditor;
    editor.setWindowTitle(QStringLiteral("Изменение данных работника"));
    editor.Tag = 2;
    editor.reopenLookups();
    editor.Edit1->setText(dataset().fieldByName(QStringLiteral("fio")).asString().trimmed());
    editor.workerId = dataset().fieldByName(QStringLiteral("id")).asInteger();
    ui::showModal(&editor);
    reopenAt(at);
}

void WorkerList::removeRow() {
    if (!ui::question(QStringLiteral("Удалить работника?"))) return;
    const int at = dataset().recNo();
    WorkerEditor& editor = *forms_.workerEditor;
    editor.cmd_person.setText(
        WorkerEditor::deleteStatement(dataset().fieldByName(QStringLiteral("id")).asInteger()));
    editor.cmd_person.execute();
    reopenAt(at);
}
