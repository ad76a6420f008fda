/*
 * Keeps a statement's text as lines together with its named parameters and sends it through
 * Connection. translate scans the text once: quoted texts, names, comments and dollar-quoted
 * bodies are copied untouched, with literalEnd finding where each ends, "::" casts are kept, and
 * each ":name" becomes "?" with its name recorded. run binds each recorded name's value in that
 * order, turning day-first date texts into QDate. read retries run once on a lost connection
 * outside a transaction. withValues uses the same scanner to write literals in place of "?" marks
 * instead of binding them.
 */
#include "data/Statement.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Sql.h"

#include <QDate>
#include <QRegularExpression>

namespace data {

void Statement::clear() {
    lines_.clear();
}

void Statement::add(const QString& line) {
    lines_ << line;
}

void Statement::setText(const QString& text) {
    lines_.clear();
    lines_ << text;
}

// Names are lower-cased, so ":Data" and ":data" share one value; setting a name again replaces its
// value in place.
void Statement::setParam(const QString& name, const QVariant& value) {
    const QString key = name.toLower();
    for (auto& [n, v] : params_) {
        if (n == key) {
            v = value;
            return;
        }
    }
    params_.emplace_back(key, value);
}

// A name never set gives an invalid QVariant, which run binds as it is.
QVariant Statement::param(const QString& name) const {
    const QString key = name.toLower();
    for (const auto& [n, v] : params_)
        if (n == key) return v;
    return {};
}

// Taken from translate, so a name inside a quote or comment is not counted and a set but unused
// parameter is absent. Example: "a=:X or b=:x" gives ["x"].
QStringList Statement::paramNames() const {
    QStringList names;
    for (const QString& n : translate().positional)
        if (!names.contains(n)) names << n;
    return names;
}

namespace {

// Where the piece of text that starts at i ends (one past its last character), for the pieces whose
// contents are never parameters: quoted texts and names, escape strings, comments and dollar-quoted
// bodies; i itself when no such piece starts there.
int literalEnd(const QString& src, int i) {
    // next gives a null QChar past the end, so look-ahead never indexes outside the text.
    const int n = src.size();
    const QChar c = src[i];
    const auto next = [&](int at) { return at < n ? src[at] : QChar(); };
    // E'...': a backslash escapes the character after it; a doubled quote is a quote too.
    if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && next(i + 1) == QLatin1Char('\'') &&
        (i == 0 || !(src[i - 1].isLetterOrNumber() || src[i - 1] == QLatin1Char('_')))) {
        // Past E and the quote. A backslash skips itself and the next character, so E'a\'b' ends
        // only at its last quote; an unclosed piece runs to the end of the text.
        int j = i + 2;
        while (j < n) {
            if (src[j] == QLatin1Char('\\'))
                j += 2;
            else if (src[j] == QLatin1Char('\'') && next(j + 1) == QLatin1Char('\''))
                j += 2;
            else if (src[j] == QLatin1Char('\''))
                return j + 1;
            else
                ++j;
        }
        return n;
    }
    // A doubled quote character stays inside: 'it''s' is one piece.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < n) {
            if (src[j] == c && next(j + 1) == c)
                j += 2;
            else if (src[j] == c)
                return j + 1;
            else
                ++j;
        }
        return n;
    }
    if (c == QLatin1Char('-') && next(i + 1) == QLatin1Char('-')) {
        // The piece stops before the line break, which is then copied as ordinary text.
        const int j = src.indexOf(QLatin1Char('\n'), i);
        return j < 0 ? n : j;
    }
    // Block comments nest.
    if (c == QLatin1Char('/') && next(i + 1) == QLatin1Char('*')) {
        int depth = 0;
        int j = i;
        while (j < n) {
            if (src[j] == QLatin1Char('/') && next(j + 1) == QLatin1Char('*')) {
                ++depth;
                j += 2;
            } else if (src[j] == QLatin1Char('*') && next(j + 1) == QLatin1Char('/')) {
                j += 2;
                if (--depth == 0) return j;
            } else {
                ++j;
            }
        }
        return n;
    }
    // $$...$$ or $tag$...$tag$ (not a positional $1).
    if (c == QLatin1Char('$')) {
        // \G anchors the match at i; "$1" fails because a tag cannot start with a digit, so the
        // "$" is copied as ordinary text. The closing tag must equal the opening one.
        static const QRegularExpression tag(QStringLiteral("\\G\\$([A-Za-z_][A-Za-z_0-9]*)?\\$"));
        const QRegularExpressionMatch opening = tag.match(src, i);
        if (!opening.hasMatch()) return i;
        const int close = src.indexOf(opening.captured(0), opening.capturedEnd());
        return close < 0 ? n : close + opening.capturedLength();
    }
    return i;
}

} // namespace

QString withValues(const QString& text, const QVector<QVariant>& values) {
    const auto mismatch = [&] {
        return DbError(
            QStringLiteral("Значений (%1) не столько, сколько меток «?» в запросе").arg(values.size()), text);
    };
    QString out;
    out.reserve(text.size() + 16 * values.size());
    qsizetype used = 0;
    const int n = text.size();
    for (int i = 0; i < n;) {
        if (const int end = literalEnd(text, i); end > i) {
            out += QStringView(text).mid(i, end - i);
            i = end;
        } else if (text[i] == QLatin1Char('?')) {
            // Example: "a=? and b=?" with one value throws at the second mark; a "?" inside 'a?b'
            // is skipped as part of the quote.
            if (used == values.size()) throw mismatch();
            out += sql::literal(values[used++]);
            ++i;
        } else {
            out += text[i++];
        }
    }
    // Fewer marks than values also throws, after the whole text is scanned.
    if (used != values.size()) throw mismatch();
    return out;
}

Statement::Translated Statement::translate() const {
    // Placeholders outside literals and comments become "?"; "::" casts are left alone.
    const QString src = text();
    Translated out;
    out.text.reserve(src.size());
    const int n = src.size();
    for (int i = 0; i < n;) {
        const QChar c = src[i];
        if (const int end = literalEnd(src, i); end > i) {
            out.text += QStringView(src).mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char(':') && i + 1 < n && src[i + 1] == QLatin1Char(':')) {
            out.text += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (src[i + 1].isLetter() || src[i + 1] == QLatin1Char('_'))) {
            // A name needs a letter or underscore after the colon; ":1" or ": x" is copied as
            // text. Repeats each get their own "?": "a=:X and b=:x" gives "a=? and b=?" with ["x",
            // "x"].
            int j = i + 1;
            while (j < n && (src[j].isLetterOrNumber() || src[j] == QLatin1Char('_')))
                ++j;
            out.positional.push_back(src.mid(i + 1, j - i - 1).toLower());
            out.text += QLatin1Char('?');
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

namespace {

// Day-first date texts are handed over as dates, so they mean the same on every server.
QVariant bindable(const QVariant& value) {
    // Example: "05.03.2021", spaces around allowed, becomes QDate(2021, 3, 5); "31.02.2021" is no
    // valid date and is sent as the text.
    if (value.typeId() == QMetaType::QString) {
        static const QRegularExpression dayFirst(
            QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})\\s*$"));
        const auto m = dayFirst.match(value.toString());
        if (m.hasMatch()) {
            const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
            if (d.isValid()) return d;
        }
    }
    return value;
}

} // namespace

// One bound value per "?", looked up by name, so a repeated name is bound as many times as it
// appears.
QSqlQuery Statement::run(Connection& connection) const {
    const Translated t = translate();
    QVector<QVariant> binds;
    binds.reserve(int(t.positional.size()));
    for (const QString& name : t.positional)
        binds << bindable(param(name));
    return connection.exec(t.text, binds);
}

QSqlQuery Statement::read(Connection& connection) const {
    try {
        return run(connection);
    } catch (const DbError& e) {
        // Inside a transaction the failure stands: the transaction went with the connection.
        if (!e.connectionLost() || connection.inTransaction()) throw;
    }
    return run(connection);
}

// Reads through read, so it gets the same single retry; no row gives an invalid QVariant.
QVariant scalar(Connection& connection, const Statement& statement) {
    QSqlQuery q = statement.read(connection);
    return q.next() ? q.value(0) : QVariant();
}

// The text runs as a Statement with no parameters set.
QVariant scalar(Connection& connection, const QString& statement) {
    return scalar(connection, Statement(statement));
}

} // namespace data
