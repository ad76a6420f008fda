#include "data/Settings.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace data {

namespace {

const QString kConnection = QStringLiteral("connection");

const QStringList& sslModes() {
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

constexpr int kLongestTimeout = 3600;

// A value as written: QSettings splits a value with commas into a list.
QString textOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString().trimmed();
}

// Reads one [connection] key from wherever it is written into the setting; what cannot be used is
// added to the problems with the place it was found.
class Reader {
public:
    Reader(SiteSettings& settings, SettingOrigin origin)
        : settings_(settings)
        , origin_(std::move(origin)) {}

    void database(const QString& text) {
        if (text.isEmpty())
            return refuse(QStringLiteral("database"), text, QStringLiteral("пустое имя базы"));
        settings_.connection.database = {text, origin_};
    }
    void server(const QString& text) {
        // A name, an IPv4 or an IPv6 address: the client library would take a comma for a list of
        // servers and a path for a socket folder, which the program does not offer.
        static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9._%:-]+$"));
        const std::optional<ServerAddress> address = parseServer(text);
        if (!address || !host.match(address->host).hasMatch())
            return refuse(QStringLiteral("server"), text,
                          QStringLiteral("нужно имя или адрес сервера, можно с портом: хост:порт"));
        settings_.connection.server = {*address, origin_};
    }
    void sslMode(const QString& text) {
        if (!sslModes().contains(text))
            return refuse(QStringLiteral("sslmode"), text,
                          QStringLiteral("нужно одно из: ") + sslModes().join(QStringLiteral(", ")));
        settings_.connection.sslMode = {text, origin_};
    }
    void connectTimeout(const QString& text) {
        bool number = false;
        const int seconds = text.toInt(&number);
        if (!number || seconds < 1 || seconds > kLongestTimeout)
            return refuse(QStringLiteral("connect_timeout"), text,
                          QStringLiteral("нужно число секунд от 1 до %1").arg(kLongestTimeout));
        settings_.connection.connectTimeout = {seconds, origin_};
    }

    // The keys of the group [connection] of a file.
    void readFile(QSettings& file) {
        const struct {
            const char* key;
            void (Reader::*take)(const QString&);
        } keys[] = {{"database", &Reader::database},
                    {"server", &Reader::server},
                    {"sslmode", &Reader::sslMode},
                    {"connect_timeout", &Reader::connectTimeout}};
        for (const QString& key : file.allKeys()) {
            const QString group = key.section(QLatin1Char('/'), 0, -2);
            const QString name = key.section(QLatin1Char('/'), -1);
            bool known = false;
            for (const auto& k : keys) {
                if (group != kConnection || name != QLatin1String(k.key)) continue;
                (this->*k.take)(textOf(file.value(key)));
                known = true;
            }
            if (!known)
                settings_.unknown << QStringLiteral("%1: [%2] %3")
                                         .arg(origin_.file,
                                              group.isEmpty() ? QStringLiteral("General") : group, name);
        }
    }

private:
    void refuse(const QString& key, const QString& value, const QString& why) {
        const QString where = origin_.kind == SettingOrigin::Kind::CommandLine
                                  ? QStringLiteral("командная строка")
                                  : QStringLiteral("%1, [connection] %2").arg(origin_.file, key);
        settings_.problems << QStringLiteral("%1: «%2» — %3").arg(where, value, why);
    }

    SiteSettings& settings_;
    SettingOrigin origin_;
};

} // namespace

QString SettingOrigin::text() const {
    switch (kind) {
    case Kind::Default:
        return QStringLiteral("default");
    case Kind::CommandLine:
        return QStringLiteral("command line");
    case Kind::SystemFile:
    case Kind::UserFile:
        break;
    }
    return file;
}

ConnectionSettings::ConnectionSettings()
    : user(QString::fromLatin1(piecework::kDatabaseUser))
    , password(QString::fromLatin1(piecework::kDatabasePassword)) {}

QString ConnectionSettings::connectionString() const {
    return data::connectionString(database.value, server.value.text(), sslMode.value, user, password);
}

SettingsFiles SettingsFiles::standard() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base directory specification: an unset, empty or relative value means the default.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return {QStringLiteral("/etc/piecework/piecework.conf"),
            config + QStringLiteral("/piecework/piecework.conf")};
}

SiteSettings SiteSettings::read(const SettingsFiles& files, const QStringList& arguments) {
    SiteSettings settings;
    const struct {
        const QString& path;
        SettingOrigin::Kind kind;
    } order[] = {{files.system, SettingOrigin::Kind::SystemFile},
                 {files.user, SettingOrigin::Kind::UserFile}};
    for (const auto& f : order) {
        if (f.path.isEmpty()) continue;
        const QFileInfo info(f.path);
        if (!info.exists()) {
            settings.files.append({f.path, QStringLiteral("нет файла")});
            continue;
        }
        if (!info.isFile() || !info.isReadable()) {
            settings.files.append({f.path, QStringLiteral("не читается")});
            settings.problems
                << QStringLiteral("%1: файл настроек не читается (нет прав на чтение)").arg(f.path);
            continue;
        }
        QSettings file(f.path, QSettings::IniFormat);
        Reader reader(settings, {f.kind, f.path});
        reader.readFile(file);
        if (file.status() != QSettings::NoError) {
            settings.files.append({f.path, QStringLiteral("не читается")});
            settings.problems << QStringLiteral("%1: файл настроек не в виде INI").arg(f.path);
            continue;
        }
        settings.files.append({f.path, QStringLiteral("прочитан")});
    }
    // The command line: the database and the server, used together when the server is not empty.
    if (!arguments.value(1).isEmpty()) {
        Reader reader(settings, {SettingOrigin::Kind::CommandLine, QString()});
        reader.server(arguments.value(1));
        settings.connection.database = {arguments.value(0), {SettingOrigin::Kind::CommandLine, QString()}};
    }
    return settings;
}

QStringList SiteSettings::describe() const {
    QStringList lines;
    lines << QStringLiteral("# Файлы настроек (более поздний важнее, командная строка важнее обоих):");
    for (const auto& [path, state] : files)
        lines << QStringLiteral("#   %1: %2").arg(path, state);
    lines << QStringLiteral("[connection]");
    const auto line = [&](const QString& key, const QString& value, const SettingOrigin& origin) {
        lines << QStringLiteral("%1=%2").arg(key, value).leftJustified(40) + QStringLiteral(" # ") +
                     origin.text();
    };
    const ConnectionSettings& c = connection;
    line(QStringLiteral("database"), c.database.value, c.database.origin);
    line(QStringLiteral("server"), c.server.value.text(), c.server.origin);
    line(QStringLiteral("sslmode"), c.sslMode.value, c.sslMode.origin);
    line(QStringLiteral("connect_timeout"), QString::number(c.connectTimeout.value), c.connectTimeout.origin);
    for (const QString& key : unknown)
        lines << QStringLiteral("# не используется: ") + key;
    for (const QString& problem : problems)
        lines << QStringLiteral("# ошибка: ") + problem;
    return lines;
}

} // namespace data
