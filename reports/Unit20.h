// The print layout of the workers report.
#pragma once

#include <QObject>

class Forms;

class TForm20 : public QObject {
    Q_OBJECT
public:
    explicit TForm20(Forms& forms, QObject* parent = nullptr);

private:
    Forms& forms_;
};
