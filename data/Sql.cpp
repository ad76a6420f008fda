#include "data/Sql.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace data::sql {

QString escaped(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString quoted(const QString& text) {
    return QLatin1Char('\'') + escaped(text) + QLatin1Char('\'');
}

QString price(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Round to four decimals, halves to even. The value is scaled and compared against the exact
    // half after removing the error of the binary representation.
    const double scaled = value * 10000.0;
    double rounded = std::nearbyint(scaled); // default rounding mode: to nearest, ties to even
    const double fraction = scaled - std::floor(scaled);
    if (std::fabs(fraction - 0.5) < 1e-7) {
        const double lower = std::floor(scaled);
        rounded = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
    QString text = QString::number(rounded / 10000.0, 'g', 15);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString date(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString decimal(double value, int decimals) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString integer(qint64 value) {
    return QString::number(value);
}

QString literal(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("'1'") : QStringLiteral("'0'");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number)) return QStringLiteral("'NaN'");
        if (std::isinf(number))
            return number > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'");
        return quoted(QString::number(number, 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QDate:
        return quoted(value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return quoted(value.toTime().toString(Qt::ISODateWithMs));
    case QMetaType::QDateTime:
        return quoted(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case QMetaType::QByteArray:
        return quoted(QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex()));
    default:
        return quoted(value.toString());
    }
}

QString workerNumber(const QString& codeColumn) {
    // Neither test can raise, so their "and" is safe inside the WHEN; a bounded "{1,15}" in the pattern
    // would cost the server several times more for every person compared.
    return QStringLiteral("(case when length(%1)<=15 and %1 ~ '^[0-9]+$' then %1::bigint end)")
        .arg(codeColumn);
}

} // namespace data::sql
