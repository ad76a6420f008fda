#include "directories/Unit9.h"

#include "startup/Forms.h"

TForm9::TForm9(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form9"));
}
