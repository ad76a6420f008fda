/*
 * Constructs a QObject named Form21 that holds a reference to the given Forms.
 */
#include "reports/Unit21.h"

#include "startup/Forms.h"

TForm21::TForm21(Forms& forms, QObject* parent)
    : QObject(parent)
    , forms_(forms)
{
    setObjectName(QStringLiteral("Form21"));
}
