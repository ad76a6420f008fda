// The data module: the one connection, the general-purpose query and commands, the shared lists
// and the decimal delimiter of the version record.
#pragma once

#include "data/Connection.h"
#include "data/Dataset.h"

#include <QObject>

class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);

    data::Connection connection;

    // General-purpose objects without fixed text.
    data::Query Control;
    data::Command SQL_exec;
    data::Command DelSmena;
    data::Command H_Tabel_ins;

    // Shared lists; their statements are set by the windows that own them.
    data::Query Smena1, Smena2, Smena3, Smena4;
    data::Query Workers;
    data::Query Izdel;
    data::Query Oper;
    data::Command Oper_ins, Oper_ed, Oper_del;
    data::Query Vid_oper;
    data::Query H_Tabel_1, H_Tabel_2, H_Tabel_3;

    // The decimal delimiter of the version record, refreshed by every gate run.
    QString DecimalDelim;

    // Runs a count statement (one row, column cnt); when the count is above 0 shows the message
    // with the caption "Ошибка" and returns true. Control is left closed.
    bool IsDuplicate(const QString& statement, const QString& message);
    // Replaces the first "," (or, without one, the first ".") with DecimalDelim.
    QString ReplaceDecimalDelim(const QString& number) const;
};
