#include "data/Statement.h"

#include "data/Connection.h"
#include "data/DbError.h"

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

QVariant Statement::param(const QString& name) const {
    const QString key = name.toLower();
    for (const auto& [n, v] : params_)
        if (n == key) return v;
    return {};
}

QStringList Statement::paramNames() const {
    QStringList names;
    for (const QString& n : translate().positional)
        if (!names.contains(n)) names << n;
    return names;
}

Statement::Translated Statement::translate() const {
    // Placeholders outside quotes and comments become "?"; "::" casts are left alone.
    const QString src = text();
    Translated out;
    out.text.reserve(src.size());
    const int n = src.size();
    for (int i = 0; i < n;) {
        const QChar c = src[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (src[j] == c) {
                    if (j + 1 < n && src[j + 1] == c)
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            out.text += src.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && src[i + 1] == QLatin1Char('-')) {
            int j = src.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out.text += src.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && src[i + 1] == QLatin1Char(':')) {
            out.text += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (src[i + 1].isLetter() || src[i + 1] == QLatin1Char('_'))) {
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

QSqlQuery Statement::run(Connection& connection) const {
    const Translated t = translate();
    QVector<QVariant> binds;
    binds.reserve(int(t.positional.size()));
    for (const QString& name : t.positional)
        binds << bindable(param(name));
    return connection.exec(t.text, binds);
}

} // namespace data
