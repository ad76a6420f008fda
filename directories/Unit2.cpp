/*
 * Constructs the dialog, naming it and holding the given Forms by reference.
 */
#include "directories/Unit2.h"

#include "startup/Forms.h"

TForm2::TForm2(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form2"));
}
