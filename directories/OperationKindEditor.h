// The operation kind editor: one name, unique without regard to letter case.
#pragma once

#include "directories/EditorWindow.h"

#include <QLineEdit>

class Forms;

// Its mode: 1 add, 2 change (the kind is the current row of Vid_oper).
class OperationKindEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit OperationKindEditor(Forms& forms, QWidget* parent = nullptr);

    QLineEdit* Edit1; // "Операция"

    static QString duplicateStatement(const QString& upperName);
    static QString duplicateStatement(const QString& upperName, int kindId);

public Q_SLOTS:
    void Button1Click() override;

private:
    Forms& forms_;
};
