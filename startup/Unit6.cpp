/*
 * A data module that binds each of its queries to the one ADO_DB connection, and adds two helpers.
 * One runs a counting statement and reports a duplicate; the other puts the module's decimal
 * separator into a number's text.
 */
#include "startup/Unit6.h"

#include "ui/Messages.h"

// Members are built in their declaration order, so ADO_DB has to be declared ahead of every query
// given it here.
TDataModule6::TDataModule6(QObject* parent)
    : QObject(parent)
    , Control(ADO_DB)
    , SQL_exec(ADO_DB)
    , DelSmena(ADO_DB)
    , H_Tabel_ins(ADO_DB)
    , Smena1(ADO_DB)
    , Smena2(ADO_DB)
    , Smena3(ADO_DB)
    , Smena4(ADO_DB)
    , Workers(ADO_DB)
    , Izdel(ADO_DB)
    , Oper(ADO_DB)
    , Oper_ins(ADO_DB)
    , Oper_ed(ADO_DB)
    , Oper_del(ADO_DB)
    , Vid_oper(ADO_DB)
    , H_Tabel_1(ADO_DB)
    , H_Tabel_2(ADO_DB)
    , H_Tabel_3(ADO_DB) {}

bool TDataModule6::IsDuplicate(const QString& statement, const QString& message) {
    // Any count above zero is a duplicate: a statement returning 2 shows the message and returns
    // true, while 0 returns false without a message.
    const bool duplicate = data::scalar(ADO_DB, statement).toInt() > 0;
    if (duplicate) ui::error(message, QStringLiteral("Ошибка"));
    return duplicate;
}

// Only the first comma, or failing that the first dot, is replaced. With DecimalDelim "," the text
// "3.75" becomes "3,75", and "12" comes back unchanged.
QString TDataModule6::ReplaceDecimalDelim(const QString& number) const {
    int at = number.indexOf(QLatin1Char(','));
    if (at < 0) at = number.indexOf(QLatin1Char('.'));
    if (at < 0) return number;
    QString out = number;
    out.replace(at, 1, DecimalDelim);
    return out;
}
