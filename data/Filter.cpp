/*
 * Parses a filter expression into terms and tests rows against them. splitTerms cuts the text at
 * each "and"/"or" that is followed by a column and an operator and is not inside an open quote.
 * The constructor reads each piece as column, operator and literal, and compiles a like pattern
 * once into an anchored, case-free regular expression. matches evaluates the terms strictly left
 * to right with no precedence, so "a or b and c" is (a or b) and c. likeText, likePrefix and
 * likeAnywhere go the other way, writing typed text as like terms that the parser reads back
 * literally.
 */
#include "data/Filter.h"

#include <QRegularExpression>

namespace data {
namespace {

// Splits on " and " / " or " outside quotes. The last quote of a term closes its literal, so a
// lone quote typed into the text stays data.
struct Piece {
    QString text;
    bool orWithPrevious;
};

std::vector<Piece> splitTerms(const QString& expression) {
    std::vector<Piece> pieces;
    // The lookahead makes only a joiner followed by "column like/<>/=/not" a split point, so "and"
    // inside a value such as 'a and b' is left alone unless a column and operator follow it.
    static const QRegularExpression joiner(
        QStringLiteral("\\s+(and|or)\\s+(?=[A-Za-z_][\\w.]*\\s*(like|<>|=|not\\s))"),
        QRegularExpression::CaseInsensitiveOption);
    int start = 0;
    bool orNext = false;
    auto it = joiner.globalMatch(expression);
    while (it.hasNext()) {
        auto m = it.next();
        // A joiner inside an open quote belongs to the text.
        const QString before = expression.mid(start, m.capturedStart() - start);
        const int quotes = before.count(QLatin1Char('\''));
        // An odd number of quotes means a literal is still open, unless the text ends on a quote.
        // In "x='a'b' or y=1", the three quotes end on one, so the split is made. A skipped joiner
        // stays in the next piece because start does not move.
        if (quotes % 2 != 0 && !before.trimmed().endsWith(QLatin1Char('\''))) continue;
        pieces.push_back({before, orNext});
        orNext = m.captured(1).compare(QLatin1String("or"), Qt::CaseInsensitive) == 0;
        start = m.capturedEnd();
    }
    pieces.push_back({expression.mid(start), orNext});
    return pieces;
}

QString unquote(QString literal) {
    literal = literal.trimmed();
    // Only text quoted at both ends is unquoted, with '' turned back into one quote; an unquoted
    // literal such as 42 is kept as written.
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('\'')) && literal.endsWith(QLatin1Char('\''))) {
        literal = literal.mid(1, literal.size() - 2);
        literal.replace(QLatin1String("''"), QLatin1String("'"));
    }
    return literal;
}

} // namespace

Filter::Filter(const QString& expression) {
    static const QRegularExpression termRe(
        QStringLiteral("^\\s*([A-Za-z_][\\w.]*)\\s*(not\\s+like|like|<>|=)\\s*(.*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // No terms means matches returns its initial true for every row.
    if (expression.trimmed().isEmpty()) return;
    for (const Piece& piece : splitTerms(expression)) {
        auto m = termRe.match(piece.text);
        // A piece that is not "column operator literal" is dropped without an error.
        if (!m.hasMatch()) continue;
        Term t;
        t.column = m.captured(1).toLower();
        // A qualified name keeps its last part only: "n.fio" becomes "fio".
        if (t.column.contains(QLatin1Char('.'))) t.column = t.column.section(QLatin1Char('.'), -1);
        const QString op = m.captured(2).toLower().simplified();
        t.like = op.endsWith(QLatin1String("like"));
        t.negate = op == QLatin1String("<>") || op.startsWith(QLatin1String("not"));
        t.pattern = unquote(m.captured(3));
        t.orWithPrevious = piece.orWithPrevious;
        if (t.like) t.likeRe = likeExpression(t.pattern);
        terms_.push_back(t);
    }
}

QStringList Filter::columns() const {
    QStringList out;
    for (const Term& t : terms_)
        out << t.column;
    return out;
}

QRegularExpression Filter::likeExpression(const QString& pattern) {
    // % is any run of characters, _ one character; a backslash makes the character after it literal
    // (as PostgreSQL's like reads it); everything else literal, compared case-free.
    QString re;
    re.reserve(pattern.size() * 2 + 4);
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        const QChar c = pattern[at];
        // A backslash at the very end has nothing to escape and falls through to be matched as a
        // literal backslash.
        if (c == QLatin1Char('\\') && at + 1 < pattern.size())
            re += QRegularExpression::escape(QString(pattern[++at]));
        else if (c == QLatin1Char('%'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    // The expression is anchored, so the whole value must match: 'Ив%' matches "Иванов" but not
    // "Сидоров Иван".
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

bool Filter::matches(const std::function<QVariant(const QString&)>& value) const {
    bool result = true;
    bool first = true;
    for (const Term& t : terms_) {
        const QVariant v = value(t.column);
        bool ok;
        if (t.like) {
            // A null value is matched as an empty string, so "like '%'" holds for it.
            ok = t.likeRe.match(v.isNull() ? QString() : v.toString()).hasMatch();
        } else {
            bool numeric = false;
            const double wanted = t.pattern.toDouble(&numeric);
            bool haveNumber = false;
            const double have = v.toDouble(&haveNumber);
            // When both sides read as numbers they compare as doubles, so "o_id=42" matches 42,
            // "42.0" or "042". Anything else compares as text regardless of case.
            if (numeric && haveNumber)
                ok = have == wanted;
            else
                ok = QString::compare(v.toString(), t.pattern, Qt::CaseInsensitive) == 0;
        }
        if (t.negate) ok = !ok;
        // The first term sets the result whatever joiner it carries.
        if (first)
            result = ok;
        else if (t.orWithPrevious)
            result = result || ok;
        else
            result = result && ok;
        first = false;
    }
    return result;
}

QString Filter::likeText(const QString& text) {
    QString t;
    t.reserve(text.size() + 4);
    for (const QChar c : text) {
        // "50%" becomes "50\%" and "O'Neil" becomes "O''Neil", which unquote and likeExpression
        // read back as the typed characters.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) t += QLatin1Char('\\');
        t += c;
        if (c == QLatin1Char('\'')) t += c;
    }
    return t;
}

QString Filter::likePrefix(const QString& column, const QString& text) {
    return column + QLatin1String(" like '") + likeText(text) + QLatin1String("%'");
}

QString Filter::likeAnywhere(const QString& column, const QString& text) {
    return column + QLatin1String(" like '%") + likeText(text) + QLatin1String("%'");
}

} // namespace data
