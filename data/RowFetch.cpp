#include "data/RowFetch.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <cstring>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace data {

// Characters a text column's buffer holds; a longer value is read whole with SQLGetData.
constexpr SQLLEN kTextWidth = 256;

// One bound column: the C type the driver converts to and the buffer it fills for each row.
struct BoundColumn {
    int type = QMetaType::UnknownType; // the value type QSqlQuery gives the column
    SQLSMALLINT cType = 0;
    std::vector<char> buffer;
    SQLLEN indicator = 0;
};

namespace {

// The C type a value type is fetched as; 0 for a type this fetch leaves to QSqlQuery (a real, which it
// gives as a text; bytes).
SQLSMALLINT cTypeOf(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Short: // QSqlQuery gives a smallint as an int
        return SQL_C_SLONG;
    case QMetaType::LongLong:
        return SQL_C_SBIGINT;
    case QMetaType::Double:
        return SQL_C_DOUBLE;
    case QMetaType::QDate:
        return SQL_C_TYPE_DATE;
    case QMetaType::QTime:
        return SQL_C_TYPE_TIME;
    case QMetaType::QDateTime:
        return SQL_C_TYPE_TIMESTAMP;
    case QMetaType::QString:
        return SQL_C_WCHAR;
    default:
        return 0;
    }
}

SQLLEN bufferSize(SQLSMALLINT cType) {
    switch (cType) {
    case SQL_C_SLONG:
        return sizeof(SQLINTEGER);
    case SQL_C_SBIGINT:
        return sizeof(SQLBIGINT);
    case SQL_C_DOUBLE:
        return sizeof(SQLDOUBLE);
    case SQL_C_TYPE_DATE:
        return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIME:
        return sizeof(SQL_TIME_STRUCT);
    case SQL_C_TYPE_TIMESTAMP:
        return sizeof(SQL_TIMESTAMP_STRUCT);
    default:
        return (kTextWidth + 1) * SQLLEN(sizeof(SQLWCHAR));
    }
}

template <typename T> T read(const BoundColumn& column) {
    T value;
    std::memcpy(&value, column.buffer.data(), sizeof value);
    return value;
}

// The driver's message for a failed call on the statement.
QString diagnostic(SQLHSTMT statement) {
    SQLWCHAR state[6] = {};
    SQLWCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, state, &native, text,
                                      SQL_MAX_MESSAGE_LENGTH, &length)))
        return QStringLiteral("Не удалось прочитать строки результата");
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                              std::min<int>(length, SQL_MAX_MESSAGE_LENGTH - 1));
}

// A text longer than its buffer: the rest is read with SQLGetData. The driver may hand the value over
// again from its start or go on after what the buffer holds; the length it reports tells which.
QString longText(SQLHSTMT statement, SQLUSMALLINT number, const BoundColumn& column, const QString& sql) {
    const qsizetype total = column.indicator / SQLLEN(sizeof(SQLWCHAR));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(column.buffer.data()), kTextWidth);
    std::vector<SQLWCHAR> chunk(std::size_t(total + 1));
    SQLLEN length = 0;
    const SQLRETURN r = SQLGetData(statement, number, SQL_C_WCHAR, chunk.data(),
                                   SQLLEN(chunk.size() * sizeof(SQLWCHAR)), &length);
    if (!SQL_SUCCEEDED(r) || length == SQL_NULL_DATA || length == SQL_NO_TOTAL)
        throw DbError(diagnostic(statement), sql);
    const qsizetype got = std::min<qsizetype>(length / SQLLEN(sizeof(SQLWCHAR)), total);
    const QString piece = QString::fromUtf16(reinterpret_cast<const char16_t*>(chunk.data()), got);
    return got == total ? piece : text + piece;
}

QVariant valueOf(SQLHSTMT statement, SQLUSMALLINT number, const BoundColumn& column, const QString& sql) {
    if (column.indicator == SQL_NULL_DATA) {
        // A null text is an invalid value, any other null one of the column's type (as QSqlQuery has it).
        if (column.cType == SQL_C_WCHAR) return QVariant();
        return QVariant(QMetaType(column.cType == SQL_C_SLONG ? QMetaType::Int : column.type));
    }
    switch (column.cType) {
    case SQL_C_SLONG:
        return read<SQLINTEGER>(column);
    case SQL_C_SBIGINT:
        return qint64(read<SQLBIGINT>(column));
    case SQL_C_DOUBLE:
        return double(read<SQLDOUBLE>(column));
    case SQL_C_TYPE_DATE: {
        const auto d = read<SQL_DATE_STRUCT>(column);
        return QDate(d.year, d.month, d.day);
    }
    case SQL_C_TYPE_TIME: {
        const auto t = read<SQL_TIME_STRUCT>(column);
        return QTime(t.hour, t.minute, t.second);
    }
    case SQL_C_TYPE_TIMESTAMP: {
        const auto t = read<SQL_TIMESTAMP_STRUCT>(column);
        return QDateTime(QDate(t.year, t.month, t.day),
                         QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000)));
    }
    default:
        if (column.indicator == SQL_NO_TOTAL || column.indicator > kTextWidth * SQLLEN(sizeof(SQLWCHAR)))
            return longText(statement, number, column, sql);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(column.buffer.data()),
                                  column.indicator / SQLLEN(sizeof(SQLWCHAR)));
    }
}

} // namespace

RowReader::RowReader(QSqlQuery& query, QString statement)
    : query_(query)
    , statement_(std::move(statement)) {
    const QSqlRecord record = query.record();
    const int columns = record.count();
    row_.resize(columns);
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    bool bindable = columns > 0 && handle.isValid() && qstrcmp(handle.typeName(), "void*") == 0 &&
                    query.numericalPrecisionPolicy() == QSql::LowPrecisionDouble;
    std::vector<BoundColumn> bound(static_cast<std::size_t>(columns));
    for (int i = 0; bindable && i < columns; ++i) {
        BoundColumn& column = bound[std::size_t(i)];
        column.type = record.field(i).metaType().id();
        column.cType = cTypeOf(column.type);
        bindable = column.cType != 0;
    }
    if (!bindable) return;
    statementHandle_ = *static_cast<SQLHANDLE const*>(handle.constData());
    columns_ = std::move(bound);
    for (int i = 0; i < columns; ++i) {
        BoundColumn& column = columns_[std::size_t(i)];
        const SQLLEN size = bufferSize(column.cType);
        column.buffer.resize(std::size_t(size));
        if (!SQL_SUCCEEDED(SQLBindCol(statementHandle_, SQLUSMALLINT(i + 1), column.cType,
                                      column.buffer.data(), size, &column.indicator)))
            throw DbError(diagnostic(statementHandle_), statement_);
    }
}

RowReader::~RowReader() {
    // The buffers are the driver's only while the reader lives.
    if (statementHandle_) SQLFreeStmt(statementHandle_, SQL_UNBIND);
}

bool RowReader::next() {
    const int columns = row_.size();
    if (!statementHandle_) {
        // Value by value through QSqlQuery itself, for a column type the bound fetch does not take.
        if (!query_.next()) {
            if (query_.lastError().isValid()) throw DbError(serverMessage(query_.lastError()), statement_);
            return false;
        }
        for (int i = 0; i < columns; ++i)
            row_[i] = query_.value(i);
        return true;
    }
    const SQLRETURN r = SQLFetch(statementHandle_);
    if (r == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(r)) throw DbError(diagnostic(statementHandle_), statement_);
    for (int i = 0; i < columns; ++i)
        row_[i] = valueOf(statementHandle_, SQLUSMALLINT(i + 1), columns_[std::size_t(i)], statement_);
    return true;
}

QVector<QVector<QVariant>> fetchRows(QSqlQuery& query, const QString& statement) {
    RowReader reader(query, statement);
    QVector<QVector<QVariant>> rows;
    while (reader.next())
        rows.push_back(reader.row());
    return rows;
}

} // namespace data
