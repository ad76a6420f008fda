/*
 * Reads the site settings into one SiteSettings: the system-wide INI file first, then the user's,
 * then the command line's positional arguments, each accepted value keeping its origin. For each
 * readable file, read builds a Reader bound to the shared settings and that file's origin.
 * readFile sends each [connection] key to a checking method, hands [roles] and [access] keys to
 * siteKey, and lists the rest as unknown; checkRoles then turns the collected role texts into the
 * roles list. A later Reader overwrites what an earlier one set, so the order of sources is the
 * precedence, and a refused value changes nothing but adds a problem. describe prints the result
 * back with the origins.
 */
#include "data/Settings.h"

#include "ProgramInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

namespace data {

namespace {

// Group names as QSettings::allKeys reports them: the part of a key before its last slash.
const QString kConnection = QStringLiteral("connection");
const QString kRoles = QStringLiteral("roles");
const QString kAccess = QStringLiteral("access");

// The profiles' keys of the groups [roles] and [access].
const QStringList& profileKeys() {
    // The order here is the order of SiteSettings::roles and of the list of missing profiles.
    static const QStringList keys{QStringLiteral("full"), QStringLiteral("read_only"),
                                  QStringLiteral("foreman"), QStringLiteral("finished_products")};
    return keys;
}

// Accepted sslmode values; contains compares case-sensitively, so "Require" is refused.
const QStringList& sslModes() {
    static const QStringList modes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                   QStringLiteral("prefer"),    QStringLiteral("require"),
                                   QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

// Upper bound of connect_timeout in seconds: one hour.
constexpr int kLongestTimeout = 3600;

// A value as written: QSettings splits a value with commas into a list.
QString textOf(const QVariant& value) {
    // Example: server=a,b comes back as the list ["a", "b"] and is joined back to "a,b", so the
    // checks below still see the comma and refuse it.
    if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString().trimmed();
}

// Reads one [connection] key from wherever it is written into the setting; what cannot be used is
// added to the problems with the place it was found.
class Reader {
public:
    // Holds a reference to the settings being filled, so it must not outlive them; the origin is
    // copied into every value it accepts.
    Reader(SiteSettings& settings, SettingOrigin origin)
        : settings_(settings)
        , origin_(std::move(origin)) {}

    // The text is already trimmed by textOf; any non-empty name is taken as it stands.
    void database(const QString& text) {
        if (text.isEmpty())
            return refuse(QStringLiteral("database"), text, QStringLiteral("пустое имя базы"));
        settings_.connection.database = {text, origin_};
    }
    void server(const QString& text) {
        // A name, an IPv4 or an IPv6 address: the client library would take a comma for a list of
        // servers and a path for a socket folder, which the program does not offer.
        if (const std::optional<ServerAddress> address = checkedServer(QStringLiteral("server"), text))
            settings_.connection.server = {*address, origin_};
    }
    // Shared by server and reports_server: parseServer splits host and port, and the host may then
    // hold only letters, digits and . _ % : -, so "a,b" or "/run/db" is refused with the given key
    // and nullopt is returned.
    std::optional<ServerAddress> checkedServer(const QString& key, const QString& text) {
        static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9._%:-]+$"));
        const std::optional<ServerAddress> address = parseServer(text);
        if (!address || !host.match(address->host).hasMatch()) {
            refuse(key, text, QStringLiteral("нужно имя или адрес сервера, можно с портом: хост:порт"));
            return std::nullopt;
        }
        return address;
    }
    // A refused mode keeps the earlier value, whether the default "allow" or an earlier file's.
    void sslMode(const QString& text) {
        if (!sslModes().contains(text))
            return refuse(QStringLiteral("sslmode"), text,
                          QStringLiteral("нужно одно из: ") + sslModes().join(QStringLiteral(", ")));
        settings_.connection.sslMode = {text, origin_};
    }
    // An empty value explicitly clears the standby with this origin, so the user's file can turn
    // off a standby that the system-wide file set.
    void reportsServer(const QString& text) {
        if (text.isEmpty()) {
            settings_.reportsServer = {std::nullopt, origin_};
            return;
        }
        const std::optional<ServerAddress> address = checkedServer(QStringLiteral("reports_server"), text);
        if (address) settings_.reportsServer = {address, origin_};
    }
    // Example: "30" is taken; "0", "3601", "ten" and "" are refused and the earlier timeout stays.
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
        // Each [connection] key name paired with the member function that checks and takes its
        // value.
        const struct {
            const char* key;
            void (Reader::*take)(const QString&);
        } keys[] = {{"database", &Reader::database},
                    {"server", &Reader::server},
                    {"sslmode", &Reader::sslMode},
                    {"connect_timeout", &Reader::connectTimeout},
                    {"reports_server", &Reader::reportsServer}};
        // Example: "connection/server" gives group "connection" and name "server"; a key before
        // any group, such as "server", gives an empty group; "a/b/c" gives group "a/b".
        for (const QString& key : file.allKeys()) {
            const QString group = key.section(QLatin1Char('/'), 0, -2);
            const QString name = key.section(QLatin1Char('/'), -1);
            if (group == kRoles || group == kAccess) {
                siteKey(group, name, file.value(key));
                continue;
            }
            // A key counts as known only when its group is [connection] and its name is in the
            // table; every other key is listed as unknown with its file, an empty group shown as
            // General, and its value is never recorded.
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

    // After the system-wide file: site mode needs every profile's role with its password.
    void checkRoles() {
        // Nothing to check when this file gave no [roles] key, which is always so for the user's
        // file, because siteKey takes [roles] only from the system-wide file.
        if (roleTexts_.isEmpty()) return;
        // Lower-case letter or underscore first, then up to 62 more lower-case letters, digits or
        // underscores: at most 63 characters.
        static const QRegularExpression name(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
        // The connection string would end a value at a semicolon or a brace.
        static const QRegularExpression unusable(QStringLiteral("[;{}]"));
        // Each profile gets at most one verdict: missing, bad name, bad password or accepted; a
        // refused password is shown as "…" so its text never reaches the problems.
        QStringList missing;
        std::vector<std::pair<QString, RoleLogin>> roles;
        for (const QString& key : profileKeys()) {
            const QString user = roleTexts_.value(key);
            const QString password = roleTexts_.value(key + QStringLiteral("_password"));
            if (user.isEmpty() || password.isEmpty())
                missing << key;
            else if (!name.match(user).hasMatch())
                refuse(kRoles, key, user,
                       QStringLiteral("нужно имя роли базы данных (латинские строчные, цифры, _)"));
            else if (password.contains(unusable))
                refuse(kRoles, key + QStringLiteral("_password"), QStringLiteral("…"),
                       QStringLiteral("пароль роли не может содержать ; { }"));
            else
                roles.emplace_back(key, RoleLogin{user, password});
        }
        if (!missing.isEmpty())
            settings_.problems << QStringLiteral(
                                      "%1, [roles]: у каждого профиля своя роль с паролем (ключи <профиль> "
                                      "и <профиль>_password); нет: %2")
                                      .arg(origin_.file, missing.join(QStringLiteral(", ")));
        // Roles are set only when all profiles passed, so one missing or refused profile leaves
        // roles untouched and site mode is all or nothing.
        if (roles.size() == std::size_t(profileKeys().size())) settings_.roles = roles;
    }

private:
    // A key of [roles] or [access]: read from the system-wide file only.
    void siteKey(const QString& group, const QString& name, const QVariant& value) {
        // Outside the system-wide file such a key is a problem rather than unknown, and its value
        // is not taken.
        if (origin_.kind != SettingOrigin::Kind::SystemFile) {
            settings_.problems << QStringLiteral(
                                      "%1, [%2] %3: задаётся только в общесистемном файле настроек")
                                      .arg(origin_.file, group, name);
            return;
        }
        // Example: "foreman_password" gives profile "foreman"; in [access] a name with the suffix,
        // or any name that is not a profile key, is listed as unknown.
        const bool password = name.endsWith(QLatin1String("_password"));
        const QString profile = password ? name.chopped(int(qstrlen("_password"))) : name;
        if (!profileKeys().contains(profile) || (group == kAccess && password)) {
            settings_.unknown << QStringLiteral("%1: [%2] %3").arg(origin_.file, group, name);
            return;
        }
        // Stored under the full name, suffix included, which is how checkRoles looks up key and
        // key_password.
        if (group == kRoles) {
            // A password may hold a comma: QSettings would have split it.
            roleTexts_.insert(name, textOf(value));
            settings_.siteOrigin = origin_;
            return;
        }
        // QSettings has split the value at its commas: each piece is one code, trimmed; one entry
        // is appended for each [access] key.
        QStringList hashes = value.toStringList();
        for (QString& h : hashes)
            h = h.trimmed();
        settings_.accessHashes.emplace_back(name, hashes);
        settings_.siteOrigin = origin_;
    }

    // Short form for the [connection] checks.
    void refuse(const QString& key, const QString& value, const QString& why) {
        refuse(kConnection, key, value, why);
    }
    void refuse(const QString& group, const QString& key, const QString& value, const QString& why) {
        // The command line has no file, so its place is named alone; a file's place reads "file,
        // [group] key".
        const QString where = origin_.kind == SettingOrigin::Kind::CommandLine
                                  ? QStringLiteral("командная строка")
                                  : QStringLiteral("%1, [%2] %3").arg(origin_.file, group, key);
        settings_.problems << QStringLiteral("%1: «%2» — %3").arg(where, value, why);
    }

    // Raw [roles] texts of this Reader's file, keyed by their full key name, kept until
    // checkRoles.
    QMap<QString, QString> roleTexts_;

    SiteSettings& settings_;
    SettingOrigin origin_;
};

} // namespace

// Files have no fixed label, so both file kinds fall through to their path.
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

// The login defaults to piecework::kDatabaseUser and kDatabasePassword; nothing in this file
// replaces them except connectionAs.
ConnectionSettings::ConnectionSettings()
    : user(QString::fromLatin1(piecework::kDatabaseUser))
    , password(QString::fromLatin1(piecework::kDatabasePassword)) {}

// Built from database, the server's text form, sslMode and the login.
QString ConnectionSettings::connectionString() const {
    return data::connectionString(database.value, server.value.text(), sslMode.value, user, password);
}

// Starts from a copy of the connection; the role whose key matches replaces user and password, and
// with no match, as outside site mode, the program's login stays.
ConnectionSettings SiteSettings::connectionAs(const QString& profileKey) const {
    ConnectionSettings as = connection;
    for (const auto& [key, role] : roles)
        if (key == profileKey) {
            as.user = role.user;
            as.password = role.password;
        }
    return as;
}

// No standby gives nullopt; otherwise the profile's connection with only the server replaced,
// keeping the standby's own origin.
std::optional<ConnectionSettings> SiteSettings::reportsConnectionAs(const QString& profileKey) const {
    if (!reportsServer.value) return std::nullopt;
    ConnectionSettings standby = connectionAs(profileKey);
    standby.server = {*reportsServer.value, reportsServer.origin};
    return standby;
}

// Example: XDG_CONFIG_HOME=/srv/cfg gives /srv/cfg/piecework/piecework.conf; unset or "cfg" gives
// ~/.config/piecework/piecework.conf.
SettingsFiles SettingsFiles::standard() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directory rules: an unset, empty or relative value means the default.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return {QStringLiteral("/etc/piecework/piecework.conf"),
            config + QStringLiteral("/piecework/piecework.conf")};
}

// Starts from the defaults, so a value no source gives keeps origin Default.
SiteSettings SiteSettings::read(const SettingsFiles& files, const QStringList& arguments) {
    SiteSettings settings;
    // System first, then user: the user's file overwrites what both files set.
    const struct {
        const QString& path;
        SettingOrigin::Kind kind;
    } order[] = {{files.system, SettingOrigin::Kind::SystemFile},
                 {files.user, SettingOrigin::Kind::UserFile}};
    for (const auto& f : order) {
        // An empty path leaves no entry in files at all.
        if (f.path.isEmpty()) continue;
        const QFileInfo info(f.path);
        // A missing file is only noted in files; it is not a problem.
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
        reader.checkRoles();
        // A format error found by QSettings marks the file unreadable and adds a problem instead
        // of the read state.
        if (file.status() != QSettings::NoError) {
            settings.files.append({f.path, QStringLiteral("не читается")});
            settings.problems << QStringLiteral("%1: файл настроек не в виде INI").arg(f.path);
            continue;
        }
        settings.files.append({f.path, QStringLiteral("прочитан")});
    }
    // The command line: the database and the server, used together when the server is not empty.
    if (!arguments.value(1).isEmpty()) {
        // Its origin has no file, so refusals read as coming from the command line.
        Reader reader(settings, {SettingOrigin::Kind::CommandLine, QString()});
        // A refused server keeps the files' server and adds a problem.
        reader.server(arguments.value(1));
        // The database is taken as given, without the empty-name check. Example: ["stock",
        // "db2:5433"] gives database "stock" on db2 port 5433; ["stock"] alone changes nothing.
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
    // Example: "sslmode=allow" padded to 40 characters, then " # default".
    const auto line = [&](const QString& key, const QString& value, const SettingOrigin& origin) {
        lines << QStringLiteral("%1=%2").arg(key, value).leftJustified(40) + QStringLiteral(" # ") +
                     origin.text();
    };
    const ConnectionSettings& c = connection;
    line(QStringLiteral("database"), c.database.value, c.database.origin);
    line(QStringLiteral("server"), c.server.value.text(), c.server.origin);
    line(QStringLiteral("sslmode"), c.sslMode.value, c.sslMode.origin);
    line(QStringLiteral("connect_timeout"), QString::number(c.connectTimeout.value), c.connectTimeout.origin);
    line(QStringLiteral("reports_server"), reportsServer.value ? reportsServer.value->text() : QString(),
         reportsServer.origin);
    // Only role names are listed, each with the file [roles] came from.
    if (siteMode()) {
        // The roles' names; their passwords never.
        lines << QStringLiteral("[roles]");
        for (const auto& [key, role] : roles)
            line(key, role.user, siteOrigin);
    }
    // Only the number of codes per profile is printed, never the codes.
    if (!accessHashes.empty()) {
        lines << QStringLiteral("[access]");
        for (const auto& [key, hashes] : accessHashes)
            line(key, QStringLiteral("(кодов: %1)").arg(hashes.size()), siteOrigin);
    }
    // Unknown keys and problems come last, as comment lines.
    for (const QString& key : unknown)
        lines << QStringLiteral("# не используется: ") + key;
    for (const QString& problem : problems)
        lines << QStringLiteral("# ошибка: ") + problem;
    return lines;
}

} // namespace data
