// Client-side row filters written as the program writes them: "fio like 'Ив%'",
// "marka like '%12%'", "naimen=0", "o_id=42", joined with "and" / "or".
// Letters compare without regard to case (Cyrillic included); a quote typed into the text is data, and
// so is a "%" or "_" written with a backslash before it.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace data {

class Filter {
public:
    Filter() = default;
    explicit Filter(const QString& expression);

    bool isEmpty() const { return terms_.empty(); }
    // Column names the filter reads (lower case).
    QStringList columns() const;
    // value(column) gives the row's value of a column named in the filter.
    bool matches(const std::function<QVariant(const QString&)>& value) const;

    // "{column} like '{text}%'": the typed text is characters to find, its quotes doubled and its "%",
    // "_" and backslash written with a backslash before them, so that none is a wildcard.
    static QString likePrefix(const QString& column, const QString& text);
    // "{column} like '%{text}%'", the text written alike.
    static QString likeAnywhere(const QString& column, const QString& text);
    // The typed text as a literal inside a like pattern's quotes.
    static QString likeText(const QString& text);

private:
    struct Term {
        QString column;
        bool like = false;
        bool negate = false;
        QString pattern; // like: the pattern; otherwise the literal compared with
        bool orWithPrevious = false;
        QRegularExpression likeRe; // compiled once for like terms
    };
    std::vector<Term> terms_;
    static QRegularExpression likeExpression(const QString& pattern);
};

} // namespace data
