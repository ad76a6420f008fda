/*
 * Edits one worker: a name box and three lookup boxes bound to the directory store's departments,
 * staff positions and roles. add and change fill the name, have the store reread those tables,
 * then run the inherited edit loop in the matching mode. save checks the name. It then passes the
 * name and the department box's text to addWorker or changeWorker, which one depending on the
 * mode, and accepts. change records the worker's id, and save uses it in Change mode.
 */
#include "directories/WorkerEditor.h"

#include "domain/DirectoryStore.h"
#include "ui/FieldGuard.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QFormLayout>

namespace directories {

WorkerEditor::WorkerEditor(domain::DirectoryStore& directories, QWidget* parent)
    : EditorWindow(QStringLiteral("Данные о работнике"), parent)
    , nameBox(new QLineEdit(fields))
    , departmentBox(new ui::LookupCombo(fields))
    , staffPositionBox(new ui::LookupCombo(fields))
    , roleBox(new ui::LookupCombo(fields))
    , directories_(directories)
    , departments_(directories.departments())
    , staffPositions_(directories.staffPositions())
    , roles_(directories.roles()) {
    setObjectName(QStringLiteral("workerEditor"));
    nameBox->setObjectName(QStringLiteral("nameBox"));
    departmentBox->setObjectName(QStringLiteral("departmentBox"));
    staffPositionBox->setObjectName(QStringLiteral("staffPositionBox"));
    roleBox->setObjectName(QStringLiteral("roleBox"));

    ui::textField(nameBox, data::fields::kWorkerName);
    ui::selectWholeOnFocus(nameBox);
    departmentBox->bind(departments_, QStringLiteral("id"), QStringLiteral("s_caption"));
    staffPositionBox->bind(staffPositions_, QStringLiteral("id"), QStringLiteral("s_caption"));
    roleBox->bind(roles_, QStringLiteral("id"), QStringLiteral("s_caption"));

    auto* form = new QFormLayout(fields);
    form->addRow(QStringLiteral("ФИО"), nameBox);
    form->addRow(QStringLiteral("Подразделение"), departmentBox);
    form->addRow(QStringLiteral("Должность"), staffPositionBox);
    form->addRow(QStringLiteral("Роль"), roleBox);
    setFirstField(nameBox);
    setFixedSize(418, 192);
    ui::LookupCombo::routeWheel(this);
}

void WorkerEditor::reopenLookups() {
    directories_.readWorkerChoices();
}

bool WorkerEditor::add() {
    // workerId_ is left as it was, because save reads it only in Change mode.
    nameBox->clear();
    reopenLookups();
    return edit(Mode::Add, QStringLiteral("Заведение данных нового работника"));
}

bool WorkerEditor::change(int id, const QString& name) {
    reopenLookups();
    nameBox->setText(name);
    // The id is stored before edit runs, because save needs it to address the row.
    workerId_ = id;
    return edit(Mode::Change, QStringLiteral("Изменение данных работника"));
}

void WorkerEditor::save() {
    const QString name = nameBox->text().trimmed();
    if (name.isEmpty()) {
        ui::error(QStringLiteral("ФИО нужно заполнить!"));
        return;
    }
    // This runs after the empty test, so an empty name gets its own message first.
    if (!ui::fieldsAcceptable({nameBox})) return;
    // The department shown is stored as the worker's position; the other two boxes are not stored.
    const QString department = departmentBox->currentText();
    if (mode() == Mode::Add)
        directories_.addWorker(name, department);
    else
        directories_.changeWorker(workerId_, name, department);
    // Only this path accepts: each refusal above returns with the dialog still open for
    // correction.
    accept();
}

} // namespace directories
