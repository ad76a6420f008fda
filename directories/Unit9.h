// The operation kind editor: one name, unique without regard to letter case.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

class Forms;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(Forms& forms, QWidget* parent = nullptr);

    // The editor's mode: 1 add, 2 change (the kind is the current row of Vid_oper).
    int Tag = 1;

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;     // "Операция"
    QPushButton* Button1; // "Записать"
    QPushButton* Button2; // "Отмена"

    static QString duplicateStatement(const QString& upperName);
    static QString duplicateStatement(const QString& upperName, int kindId);

public Q_SLOTS:
    void FormActivate();
    void Button1Click();

protected:
    bool event(QEvent* event) override;

private:
    Forms& forms_;
};
