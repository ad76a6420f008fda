/*
 * Constructs the Form15 object, keeping a reference to the program's forms.
 */
#include "timesheets/Unit15.h"

#include "startup/Forms.h"

TForm15::TForm15(Forms& forms, QObject* parent)
    : QObject(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form15"));
}
