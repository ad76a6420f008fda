// The norms of one operation price.
#pragma once

#include <QDialog>

class Forms;

class TForm22 : public QDialog {
    Q_OBJECT
public:
    explicit TForm22(Forms& forms, QWidget* parent = nullptr);

private:
    Forms& forms_;
};
