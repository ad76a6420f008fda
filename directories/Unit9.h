// The operation kind editor.
#pragma once

#include <QDialog>

class Forms;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
