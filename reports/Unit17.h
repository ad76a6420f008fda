// The print layout of the product report.
#pragma once

#include <QObject>

class Forms;

class TForm17 : public QObject {
    Q_OBJECT
public:
    explicit TForm17(Forms& forms, QObject* parent = nullptr);

private:
    Forms& forms_;
};
