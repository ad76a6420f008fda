// The monthly pay timesheet in its four views.
#pragma once

#include <QDialog>

class Forms;

class TForm27 : public QDialog {
    Q_OBJECT
public:
    explicit TForm27(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
