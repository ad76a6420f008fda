/*
 * Constructs a list window over DataModule6's Izdel dataset, then sets its object name and title.
 */
#include "directories/Unit3.h"

#include "startup/Forms.h"
#include "startup/Unit6.h"

TForm3::TForm3(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6.Izdel, parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Изделия (3)"));
}
