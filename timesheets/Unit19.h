// The shift timesheet of a month.
#pragma once

#include <QDialog>

class Forms;

class TForm19 : public QDialog {
    Q_OBJECT
public:
    explicit TForm19(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
