#include "directories/OperationKindEditor.h"

#include "data/RowWriter.h"
#include "data/Sql.h"
#include "startup/DataModule.h"
#include "startup/Forms.h"
#include "ui/Messages.h"
#include "ui/TextFields.h"

#include <QFormLayout>

using data::sql::escaped;
using data::sql::integer;

OperationKindEditor::OperationKindEditor(Forms& forms, QWidget* parent)
    : EditorWindow(QStringLiteral("Вид операции"), parent)
    , Edit1(new QLineEdit(GroupBox1))
    , forms_(forms) {
    setObjectName(QStringLiteral("Form9"));
    Edit1->setObjectName(QStringLiteral("Edit1"));

    Edit1->setFixedWidth(337);
    ui::limitLength(Edit1, 50); // the width of vid
    ui::selectWholeOnFocus(Edit1);
    auto* fields = new QFormLayout(GroupBox1);
    fields->addRow(QStringLiteral("Операция"), Edit1);
    setFirstField(Edit1);
    setFixedSize(sizeHint());
}

QString OperationKindEditor::duplicateStatement(const QString& upperName) {
    return QStringLiteral("select count(*) as cnt from accounts_dep.vid_oper where upper(vid)='") +
           escaped(upperName) + QStringLiteral("'");
}

QString OperationKindEditor::duplicateStatement(const QString& upperName, int kindId) {
    return duplicateStatement(upperName) + QStringLiteral(" and id<>") + integer(kindId);
}

void OperationKindEditor::Button1Click() {
    DataModule& module = forms_.module;
    data::Query& kinds = module.Vid_oper;
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty()) {
        ui::error(QStringLiteral("Все поля должны быть заполнены!"));
        return;
    }
    const QString upper = name.toUpper();
    const QString message = QStringLiteral("Такая операция уже заведена!");
    if (Tag == 1
            ? module.IsDuplicate(duplicateStatement(upper), message)
            : module.IsDuplicate(
                  duplicateStatement(upper, kinds.fieldByName(QStringLiteral("id")).asInteger()), message))
        return;
    const data::RowWriter::Values kind{{QStringLiteral("vid"), name}};
    if (Tag == 1)
        data::RowWriter(kinds).insert(kind);
    else
        data::RowWriter(kinds).update(kind);
    kinds.close();
    kinds.open();
    accept();
}
