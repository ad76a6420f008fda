#include "directories/WorkerEditor.h"

#include "data/Sql.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QFormLayout>

using data::sql::integer;
using data::sql::quoted;

WorkerEditor::WorkerEditor(Forms& forms, QWidget* parent)
    : EditorWindow(QStringLiteral("Данные о работнике"), parent)
    , Edit1(new QLineEdit(GroupBox1))
    , LCB_department(new ui::LookupCombo(GroupBox1))
    , LCB_staffpos(new ui::LookupCombo(GroupBox1))
    , LCB_roles(new ui::LookupCombo(GroupBox1))
    , Department(forms.module.connection, QStringLiteral("cmn_department.department"))
    , Staffpos(forms.module.connection, QStringLiteral("hrms_staffpos.staffpos"))
    , Roles(forms.module.connection, QStringLiteral("adm_role.roles"))
    , cmd_person(forms.module.connection)
    , forms_(forms) {
    setObjectName(QStringLiteral("Form2"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    LCB_department->setObjectName(QStringLiteral("LCB_department"));
    LCB_staffpos->setObjectName(QStringLiteral("LCB_staffpos"));
    LCB_roles->setObjectName(QStringLiteral("LCB_roles"));

    ui::limitLength(Edit1, 254); // the width of fio
    ui::selectWholeOnFocus(Edit1);
    LCB_department->bind(Department, QStringLiteral("id"), QStringLiteral("s_caption"));
    LCB_staffpos->bind(Staffpos, QStringLiteral("id"), QStringLiteral("s_caption"));
    LCB_roles->bind(Roles, QStringLiteral("id"), QStringLiteral("s_caption"));

    auto* fields = new QFormLayout(GroupBox1);
    fields->addRow(QStringLiteral("ФИО"), Edit1);
    fields->addRow(QStringLiteral("Подразделение"), LCB_department);
    fields->addRow(QStringLiteral("Должность"), LCB_staffpos);
    fields->addRow(QStringLiteral("Роль"), LCB_roles);
    setFirstField(Edit1);
    setFixedSize(418, 192);
    ui::LookupCombo::routeWheel(this);
}

void WorkerEditor::reopenLookups() {
    for (data::Table* table : {&Staffpos, &Roles, &Department}) {
        table->close();
        table->open();
    }
}

QString WorkerEditor::insertStatement(const QString& name, const QString& department) {
    return QStringLiteral("INSERT INTO accounts_dep.person (fio, s_staffpos_hl)VALUES(") + quoted(name) +
           QStringLiteral(", ") + quoted(department) + QStringLiteral(")");
}

QString WorkerEditor::updateStatement(const QString& name, const QString& department, int id) {
    return QStringLiteral("UPDATE accounts_dep.person SET fio=") + quoted(name) +
           QStringLiteral(", s_staffpos_hl=") + quoted(department) +
           QStringLiteral(" where accounts_dep.person.id=") + integer(id);
}

QString WorkerEditor::deleteStatement(int id) {
    return QStringLiteral("delete from accounts_dep.person where id =") + integer(id);
}

void WorkerEditor::Button1Click() {
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::error(QStringLiteral("ФИО нужно заполнить!"));
        return;
    }
    // The department shown is stored as the worker's position; the other two boxes are not stored.
    const QString department = LCB_department->currentText();
    cmd_person.setText(Tag == 1 ? insertStatement(name, department)
                                : updateStatement(name, department, workerId));
    cmd_person.execute();
    accept();
}
