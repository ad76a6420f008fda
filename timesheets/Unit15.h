// The print layout of the shift timesheet.
#pragma once

#include <QObject>

class Forms;

class TForm15 : public QObject {
    Q_OBJECT
public:
    explicit TForm15(Forms& forms, QObject* parent = nullptr);

private:
    Forms& forms_;
};
