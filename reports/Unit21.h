// The print layout of the detailed workers report.
#pragma once

#include <QObject>

class Forms;

class TForm21 : public QObject {
    Q_OBJECT
public:
    explicit TForm21(Forms& forms, QObject* parent = nullptr);

private:
    Forms& forms_;
};
