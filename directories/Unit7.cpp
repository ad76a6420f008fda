/*
 * Constructs the dialog, naming it and holding the given Forms by reference.
 */
#include "directories/Unit7.h"

#include "startup/Forms.h"

TForm7::TForm7(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form7"));
}
