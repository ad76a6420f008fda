#include "directories/Unit8.h"

#include "startup/Forms.h"
#include "startup/Unit6.h"

TForm8::TForm8(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6.Vid_oper, parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Виды операций (8)"));
}
