/*
 * Constructs the Form19 dialog with its window title, keeping a reference to the program's forms.
 */
#include "timesheets/Unit19.h"

#include "startup/Forms.h"

TForm19::TForm19(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Табель по времени"));
}
