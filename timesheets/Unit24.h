// The housekeeping and average-piecework entry editor.
#pragma once

#include <QDialog>

class Forms;

class TForm24 : public QDialog {
    Q_OBJECT
public:
    explicit TForm24(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
