/*
 * Constructs the Form25 dialog with its window title, keeping a reference to the program's forms.
 */
#include "timesheets/Unit25.h"

#include "startup/Forms.h"

TForm25::TForm25(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form25"));
    setWindowTitle(QStringLiteral("Хоз. работы (25)"));
}
