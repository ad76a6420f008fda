/*
 * Constructs the Form27 dialog, keeping a reference to the program's forms.
 */
#include "timesheets/Unit27.h"

#include "startup/Forms.h"

TForm27::TForm27(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form27"));
}
