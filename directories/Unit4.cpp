/*
 * Constructs a list window over DataModule6's Oper dataset, then sets its object name and title.
 */
#include "directories/Unit4.h"

#include "startup/Forms.h"
#include "startup/Unit6.h"

TForm4::TForm4(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6.Oper, parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Операции"));
}
