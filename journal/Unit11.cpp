/*
 * Creates the empty dialog named Form11, which keeps the forms reference.
 */
#include "journal/Unit11.h"

#include "startup/Forms.h"

TForm11::TForm11(Forms& forms, QWidget* parent)
    : QDialog(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form11"));
}
