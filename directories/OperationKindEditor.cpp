#include "directories/OperationKindEditor.h"

#include "data/Dataset.h"
#include "data/RowWriter.h"
#include "domain/DataModule.h"
#include "ui/FieldGuard.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QFormLayout>

namespace directories {

OperationKindEditor::OperationKindEditor(domain::DataModule& module, data::Query& kinds, QWidget* parent)
    : EditorWindow(QStringLiteral("Вид операции"), parent)
    , nameBox(new QLineEdit(fields))
    , module_(module)
    , kinds_(kinds) {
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
    nameBox->setText(kinds_.fieldByName(QStringLiteral("vid")).asString().trimmed());
    return edit(Mode::Change, QStringLiteral("Изменение данных вида операции"));
}

void OperationKindEditor::save() {
    const QString name = nameBox->text().trimmed();
    if (name.isEmpty()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    if (!ui::fieldsAcceptable({nameBox})) return;
    const bool adding = mode() == Mode::Add;
    if (module_.directories.kindTaken(name,
                                      adding ? 0 : kinds_.fieldByName(QStringLiteral("id")).asInteger())) {
        ui::error(QStringLiteral("Такая операция уже заведена!"));
        return;
    }
    const data::RowWriter::Values kind{{QStringLiteral("vid"), name}};
    if (adding)
        data::RowWriter(kinds_).insert(kind);
    else
        data::RowWriter(kinds_).update(kind);
    kinds_.close();
    kinds_.open();
    accept();
}

} // namespace directories
