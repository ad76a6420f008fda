/*
 * Holds the one database connection and the queries and commands, each built on it in the
 * constructor. It also offers two helpers: a duplicate check that warns the user, and a
 * decimal-delimiter swap.
 */
#include "startup/DataModule.h"

#include "ui/Messages.h"

DataModule::DataModule(QObject* parent)
    : QObject(parent)
    , Control(connection)
    , SQL_exec(connection)
    , DelSmena(connection)
    , H_Tabel_ins(connection)
    , Smena1(connection)
    , Smena2(connection)
    , Smena3(connection)
    , Smena4(connection)
    , Workers(connection)
    , Izdel(connection)
    , Oper(connection)
    , Oper_ins(connection)
    , Oper_ed(connection)
    , Oper_del(connection)
    , Vid_oper(connection)
    , H_Tabel_1(connection)
    , H_Tabel_2(connection)
    , H_Tabel_3(connection) {}

bool DataModule::IsDuplicate(const QString& statement, const QString& message) {
    const bool duplicate = data::scalar(connection, statement).toInt() > 0;
    if (duplicate) ui::error(message, QStringLiteral("Ошибка"));
    return duplicate;
}

QString DataModule::ReplaceDecimalDelim(const QString& number) const {
    // A comma wins over a point; e.g. "12.5" with DecimalDelim "," becomes "12,5", while in
    // "1.234,5" only the comma is replaced.
    int at = number.indexOf(QLatin1Char(','));
    if (at < 0) at = number.indexOf(QLatin1Char('.'));
    if (at < 0) return number;
    QString out = number;
    out.replace(at, 1, DecimalDelim);
    return out;
}
