/*
 * Constructs the Form24 dialog with its window title, keeping a reference to the program's forms.
 */
#include "timesheets/Unit24.h"

#include "startup/Forms.h"

TForm24::TForm24(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form24"));
    setWindowTitle(QStringLiteral("Хоз. работы/среднесдельная (24)"));
}
