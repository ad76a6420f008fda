/*
 * Constructs a QObject named Form16 that holds a reference to the given Forms.
 */
#include "reports/Unit16.h"

#include "startup/Forms.h"

TForm16::TForm16(Forms& forms, QObject* parent)
    : QObject(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form16"));
}
