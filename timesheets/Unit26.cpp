#include "timesheets/Unit26.h"

#include "startup/Forms.h"

TForm26::TForm26(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral("Номенклатура (26)"));
}
