// The nomenclature picker of the extra-work editor.
#pragma once

#include <QDialog>

class Forms;

class TForm26 : public QDialog {
    Q_OBJECT
public:
    explicit TForm26(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
