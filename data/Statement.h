// Statement text with named parameters (":data", names compared without regard to case), shared by
// datasets, commands and single values: the one path every statement of the program is sent by.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

namespace data {

class Connection;

class Statement {
public:
    Statement() = default;
    explicit Statement(const QString& text) { setText(text); }

    // Text made of lines joined with line breaks.
    void clear();
    void add(const QString& line);
    void setText(const QString& text);
    QString text() const { return lines_.join(QLatin1Char('\n')); }

    // Sets a named parameter; a date may be given as a QDate or as a day-first text "05.03.2021".
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // The parameter names in order of appearance (lower case, each once).
    QStringList paramNames() const;

    // The text as sent: each parameter outside quotes, comments and dollar-quoted bodies becomes "?",
    // and the parameter name behind each "?" in order.
    struct Translated {
        QString text;
        std::vector<QString> positional;
    };
    Translated translate() const;

    // The same text with the same parameter values.
    bool operator==(const Statement&) const = default;

    // Runs the statement; raises DbError with the server's message.
    QSqlQuery run(Connection& connection) const;
    // Runs a statement that only reads: when it finds the connection lost outside a transaction, the
    // connection is opened again and the statement runs once more, silently.
    QSqlQuery read(Connection& connection) const;

private:
    QStringList lines_;
    std::vector<std::pair<QString, QVariant>> params_;
};

// The text with each "?" outside quotes, comments and dollar-quoted bodies replaced, in order, by the
// literal of its value (data::sql::literal). Raises DbError when the marks and the values differ in
// number.
QString withValues(const QString& text, const QVector<QVariant>& values);

// The first column of the first row a reading statement returns; null when it returns no row.
QVariant scalar(Connection& connection, const Statement& statement);
QVariant scalar(Connection& connection, const QString& statement);

} // namespace data
