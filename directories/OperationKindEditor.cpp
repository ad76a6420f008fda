/*
 * Edits one operation kind in the directory store's kind list. add starts from an empty name and
 * change from the current row's "vid". save checks the name, refuses one the store reports as
 * taken, writes it and reopens the kind list.
 */
#include "directories/OperationKindEditor.h"

#include "data/Dataset.h"
#include "domain/DirectoryStore.h"
#include "ui/FieldGuard.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QFormLayout>

namespace directories {

OperationKindEditor::OperationKindEditor(domain::DirectoryStore& directories, QWidget* parent)
    : EditorWindow(QStringLiteral("Вид операции"), parent)
    , nameBox(new QLineEdit(fields))
    , directories_(directories) {
    setObjectName(QStringLiteral("operationKindEditor"));
    nameBox->setObjectName(QStringLiteral("nameBox"));
    nameBox->setFixedWidth(337);
    ui::textField(nameBox, data::fields::kOperationKind);
    ui::selectWholeOnFocus(nameBox);
    auto* form = new QFormLayout(fields);
    form->addRow(QStringLiteral("Операция"), nameBox);
    setFirstField(nameBox);
    setFixedSize(sizeHint());
}

bool OperationKindEditor::add() {
    nameBox->clear();
    return edit(Mode::Add, QStringLiteral("Заведение нового вида операций"));
}

bool OperationKindEditor::change() {
    // The name comes from the kind list's current row, so that row must be the kind being changed.
    nameBox->setText(directories_.kindList().fieldByName(QStringLiteral("vid")).asString().trimmed());
    return edit(Mode::Change, QStringLiteral("Изменение данных вида операции"));
}

void OperationKindEditor::save() {
    const QString name = nameBox->text().trimmed();
    // A name of only spaces counts as empty after trimming.
    if (name.isEmpty()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    if (!ui::fieldsAcceptable({nameBox})) return;
    const bool adding = mode() == Mode::Add;
    // A change passes the current kind's id so that the kind's own name is not counted as taken;
    // adding passes 0.
    if (directories_.kindTaken(
            name, adding ? 0 : directories_.kindList().fieldByName(QStringLiteral("id")).asInteger())) {
        ui::error(QStringLiteral("Такая операция уже заведена!"));
        return;
    }
    if (adding)
        directories_.addKind(name);
    else
        directories_.renameCurrentKind(name);
    // The kind list is closed and opened again after the write, before the editor closes.
    directories_.kindList().close();
    directories_.kindList().open();
    accept();
}

} // namespace directories
