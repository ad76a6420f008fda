/*
 * Turns a database error into the operator's message, and runs handlers so that whatever they
 * throw ends in a report. describe() picks a sentence by SQLSTATE through sentence(), which may
 * pull a table or column name out of the server's text, or the refused action out of the program's
 * own statement. runReported() defers the action while a statement wait is under way; otherwise it
 * runs the action and reports what it throws. The application object sets TZ and focus marking at
 * start.
 */
#include "ui/ErrorReport.h"

#include "data/DbError.h"
#include "data/Waits.h"
#include "ui/FocusMark.h"
#include "ui/StatementWaits.h"

#include <QRegularExpression>

namespace ui {

namespace {

// The quoted name in the server's text ("relation "accounts_dep.ver" does not exist"), or the text
// after the word ("column s.foo does not exist").
QString namedObject(const QString& serverText, const QString& word) {
    // The quoted form is tried first: 'relation "accounts_dep.ver" does not exist' yields
    // accounts_dep.ver, and the word-based pattern applies only when there are no quotes.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    const auto q = quoted.match(serverText);
    if (q.hasMatch()) return q.captured(1);
    // Built per call because it depends on the word: for "column s.foo does not exist" with the
    // word column it captures s.foo; with neither match the name is empty.
    const QRegularExpression bare(word + QStringLiteral("\\s+([\\w.]+)"));
    const auto b = bare.match(serverText);
    return b.hasMatch() ? b.captured(1) : QString();
}

// What the refused statement would have done, read from the program's own statement (the server's
// text may be in any language): "добавлять строки в таблицу «журнал» (accounts_dep.smena)".
QString refusedAction(const QString& statement) {
    static const QRegularExpression write(
        QStringLiteral("\\b(insert\\s+into|update|delete\\s+from)\\s+([\\w.\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression read(QStringLiteral("\\bfrom\\s+([\\w.\"]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression locking(QStringLiteral("\\bfor\\s+(update|share)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QList<QPair<QString, QString>> tables{
        {QStringLiteral("smena"), QStringLiteral("журнал")},
        {QStringLiteral("h_tabel"), QStringLiteral("табель")},
        {QStringLiteral("fatigue"), QStringLiteral("записи хоз. работ и ср. сдельной")},
        {QStringLiteral("person"), QStringLiteral("справочник рабочих")},
        {QStringLiteral("gds_and_srv"), QStringLiteral("справочник изделий")},
        {QStringLiteral("oper"), QStringLiteral("цены операций")},
        {QStringLiteral("norm"), QStringLiteral("нормативы")},
        {QStringLiteral("vid_oper"), QStringLiteral("виды операций")},
        {QStringLiteral("ver"), QStringLiteral("запись версии программы")},
    };
    // Quotes are dropped and the name lowered, then only the part after the last dot is looked up:
    // "Accounts_dep"."smena" becomes accounts_dep.smena and reads «журнал» (accounts_dep.smena); a
    // table not in the list shows by its name alone.
    const auto named = [](QString table) {
        table.remove(QLatin1Char('"'));
        table = table.toLower();
        const QString last = table.section(QLatin1Char('.'), -1);
        for (const auto& [name, words] : tables)
            if (last == name) return QStringLiteral("«%1» (%2)").arg(words, table);
        return QStringLiteral("%1").arg(table);
    };
    // Writes are tried before reads because "delete from" would also match the read pattern. A
    // select with for update or for share is worded as changing rows, since it locks them.
    const QRegularExpressionMatch w = write.match(statement);
    if (w.hasMatch()) {
        const QString verb = w.captured(1).toLower();
        if (verb.startsWith(QLatin1String("insert")))
            return QStringLiteral("добавлять строки в таблицу %1").arg(named(w.captured(2)));
        if (verb.startsWith(QLatin1String("delete")))
            return QStringLiteral("удалять строки из таблицы %1").arg(named(w.captured(2)));
        return QStringLiteral("изменять строки таблицы %1").arg(named(w.captured(2)));
    }
    const QRegularExpressionMatch r = read.match(statement);
    // A statement matching neither pattern gives an empty text, which sentence() turns into the
    // general no-rights sentence.
    if (!r.hasMatch()) return QString();
    return (locking.match(statement).hasMatch() ? QStringLiteral("изменять строки таблицы %1")
                                                : QStringLiteral("читать таблицу %1"))
        .arg(named(r.captured(1)));
}

const QString kProgramFault = QStringLiteral(
    "В программе произошла ошибка, действие прервано. Программа работает дальше; если ошибка повторяется, "
    "сообщите о ней вместе с текстом ниже.");

QString named(const QString& name) {
    return name.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(name);
}

QString sentence(const data::DbError& e) {
    const QString state = e.sqlState();
    // Giving up on a wait is checked before any SQLSTATE, so it decides the wording whatever state
    // the error carries; with no recorded target the server itself is named.
    if (e.gaveUpWaiting())
        return QStringLiteral("Ждали %1 с: %2. Действие не выполнено, ничего не записано. Повторите его "
                              "немного позже.")
            .arg(e.waitedMs() / 1000)
            .arg(e.waitingFor().isEmpty() ? data::waitingForServer() : e.waitingFor());
    // 08004 is the server rejecting the connection, worded like a connection that could not be
    // made.
    if (state == QLatin1String(data::kCannotConnect) || state == QLatin1String("08004"))
        return QStringLiteral("Нет связи с базой данных: сервер не отвечает или не принимает подключения. "
                              "Ничего не сохранено. Проверьте сеть и повторите действие позже.");
    if (e.connectionLost())
        return QStringLiteral("Связь с базой данных была потеряна, действие не выполнено: ничего не "
                              "сохранено. Повторите действие — программа подключится к базе данных заново.");
    if (e.concurrencyConflict())
        return QStringLiteral("Другое рабочее место в это же время изменяло те же данные, и база данных "
                              "отменила действие: ничего не сохранено. Повторите действие.");
    // 42P01 is an undefined table and 3F000 an undefined schema; the name is taken from the
    // server's text after the word relation.
    if (state == QLatin1String("42P01") || state == QLatin1String("3F000"))
        return QStringLiteral("В базе данных нет таблицы%1, с которой работает программа. Обратитесь к "
                              "администратору базы данных.")
            .arg(named(namedObject(e.message(), QStringLiteral("relation"))));
    if (state == QLatin1String("42703"))
        return QStringLiteral("В таблице базы данных нет поля%1, с которым работает программа. Обратитесь к "
                              "администратору базы данных.")
            .arg(named(namedObject(e.message(), QStringLiteral("column"))));
    if (state == QLatin1String("42883"))
        return QStringLiteral("В базе данных нет функции, которую вызывает программа. Обратитесь к "
                              "администратору базы данных.");
    // 42501 is insufficient privilege; the action is read from the program's statement rather than
    // from the server's text.
    if (state == QLatin1String("42501")) {
        const QString action = refusedAction(e.statement());
        if (action.isEmpty())
            return QStringLiteral("Нет прав на это действие в базе данных. Обратитесь к администратору "
                                  "базы данных.");
        return QStringLiteral("Сервер базы данных не разрешает вашему профилю %1. Действие не выполнено, "
                              "ничего не записано.")
            .arg(action);
    }
    // 55P03 (lock not available) and 57014 (statement cancelled) are both worded as data busy at
    // another workstation.
    if (state == QLatin1String("55P03") || state == QLatin1String("57014"))
        return QStringLiteral("Эти данные сейчас заняты другим рабочим местом, действие не выполнено. "
                              "Повторите его немного позже.");
    // Class 22 covers data exceptions and class 23 integrity violations; these class checks come
    // after the exact codes so those keep their own wording.
    if (state.startsWith(QLatin1String("22")))
        return QStringLiteral("База данных не приняла значение: оно не того вида или слишком велико для "
                              "своего поля. Действие не выполнено; проверьте данные.");
    if (state.startsWith(QLatin1String("23")))
        return QStringLiteral("База данных отказала в записи: она нарушила бы правила целостности данных "
                              "(например, запись связана с другими данными). Действие не выполнено.");
    return QStringLiteral("База данных не выполнила действие.");
}

} // namespace

QString errorReportCaption() {
    return QStringLiteral("Ошибка");
}

Message describe(const data::DbError& e) {
    // An error without SQLSTATE comes from the program itself and shows its own message with no
    // detail; otherwise the server's message becomes the detail under the sentence.
    if (e.sqlState().isEmpty()) return {MessageKind::Error, e.message(), errorReportCaption()};
    return {MessageKind::Error, sentence(e), errorReportCaption(), e.message()};
}

void report(const data::DbError& error) {
    show(describe(error));
}

bool runReported(const std::function<void()>& action) {
    // While a wait is under way the action is queued and true is returned before it has run, so
    // true here does not mean it succeeded.
    if (waitUnderWay()) {
        afterWaits(action);
        return true;
    }
    try {
        action();
        return true;
    } catch (const data::DbError& e) {
        // An error the operator cancelled shows nothing, yet the call still returns false.
        if (!e.cancelledByOperator()) report(e);
    } catch (const std::exception& e) {
        show({MessageKind::Error, kProgramFault, errorReportCaption(), QString::fromLocal8Bit(e.what())});
    } catch (...) {
        show({MessageKind::Error, kProgramFault, errorReportCaption()});
    }
    return false;
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv) {
    // Timestamps read from the database become local date-times through the C library, which
    // otherwise looks at the zone file again for every value. ":/etc/localtime" is the zone the
    // library uses when TZ is not set.
    if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", ":/etc/localtime");
    markFocusAlways(*this);
}

} // namespace ui
