// The print layout of the detailed product report.
#pragma once

#include <QObject>

class Forms;

class TForm16 : public QObject {
    Q_OBJECT
public:
    explicit TForm16(Forms& forms, QObject* parent = nullptr);

private:
    Forms& forms_;
};
