// The housekeeping and average-piecework register of a day.
#pragma once

#include <QDialog>

class Forms;

class TForm25 : public QDialog {
    Q_OBJECT
public:
    explicit TForm25(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
