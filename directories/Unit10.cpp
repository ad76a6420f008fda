/*
 * Constructs the dialog, naming it and holding the given Forms by reference.
 */
#include "directories/Unit10.h"

#include "startup/Forms.h"

TForm10::TForm10(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form10"));
}
