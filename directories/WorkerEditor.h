// The worker editor: the worker's name and the department shown as his position.
#pragma once

#include "data/Dataset.h"
#include "directories/EditorWindow.h"
#include "ui/LookupCombo.h"

#include <QLineEdit>

class Forms;

class WorkerEditor : public EditorWindow {
    Q_OBJECT
public:
    explicit WorkerEditor(Forms& forms, QWidget* parent = nullptr);

    // The worker being changed (mode 2).
    int workerId = 0;

    QLineEdit* Edit1; // "ФИО"
    ui::LookupCombo* LCB_department;
    ui::LookupCombo* LCB_staffpos;
    ui::LookupCombo* LCB_roles;

    // The lookups' tables, read whole.
    data::Table Department;
    data::Table Staffpos;
    data::Table Roles;
    // The editor's statements.
    data::Command cmd_person;

    // Closes and reopens the three lookup tables (each opening of the editor).
    void reopenLookups();

    static QString insertStatement(const QString& name, const QString& department);
    static QString updateStatement(const QString& name, const QString& department, int id);
    static QString deleteStatement(int id);

public Q_SLOTS:
    void Button1Click() override;

private:
    Forms& forms_;
};
