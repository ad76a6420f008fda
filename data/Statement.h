// Statement text with named parameters (":data", names compared without regard to case), shared by
// queries and commands.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace data {

class Connection;

class Statement {
public:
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

    // Prepares and runs the statement on the connection; raises DbError with the server's message.
    QSqlQuery run(Connection& connection) const;

private:
    struct Translated {
        QString text;                    // with ? in place of each :name
        std::vector<QString> positional; // the name of each ?
    };
    Translated translate() const;

    QStringList lines_;
    std::vector<std::pair<QString, QVariant>> params_;
};

} // namespace data
