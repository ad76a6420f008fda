/*
 * Constructs a list window over DataModule6's Workers dataset, then sets its object name and
 * title.
 */
#include "directories/Unit5.h"

#include "startup/Forms.h"
#include "startup/Unit6.h"

TForm5::TForm5(Forms& forms, QWidget* parent)
    : ListWindow(forms, forms.DataModule6.Workers, parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Список рабочих"));
}
