// The journal entry editor: records, prices and checks one piece of work.
#pragma once

#include <QDialog>

class Forms;

class TForm11 : public QDialog {
    Q_OBJECT
public:
    explicit TForm11(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
