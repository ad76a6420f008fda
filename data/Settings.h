// Site settings: which server and database the program and its batch commands work on, and how they
// connect. INI files read with QSettings, the system-wide file first, then the user's; a later file
// overrides an earlier one and the command line overrides both. Every value knows where it came from.
#pragma once

#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace data {

// Where a setting's value came from.
struct SettingOrigin {
    enum class Kind { Default, SystemFile, UserFile, CommandLine };
    Kind kind = Kind::Default;
    QString file; // the file's path, for SystemFile and UserFile
    // "default", "command line" or the file's path.
    QString text() const;
};

template <typename T> struct Setting {
    T value;
    SettingOrigin origin = {};
};

inline constexpr int kDefaultConnectTimeout = 10; // seconds

// The group [connection]: database, server (host or host:port), sslmode, connect_timeout.
struct ConnectionSettings {
    Setting<QString> database{QString::fromLatin1(kDefaultDatabase)};
    Setting<ServerAddress> server{ServerAddress{QString::fromLatin1(kDefaultServer), 5432}};
    // The driver's SSL mode: disable, allow (the driver's use of SSL when the server offers it),
    // prefer, require, verify-ca or verify-full.
    Setting<QString> sslMode{QStringLiteral("allow")};
    // Seconds before a connection that is not made gives up.
    Setting<int> connectTimeout{kDefaultConnectTimeout};
    // The login: the program's own role and password (never read from the files yet, never printed).
    QString user;
    QString password;

    ConnectionSettings();
    QString connectionString() const;
};

// A database role of site mode: its name and password.
struct RoleLogin {
    QString user;
    QString password;
};

// The files settings are read from, in this order.
struct SettingsFiles {
    QString system; // /etc/piecework/piecework.conf
    QString user;   // $XDG_CONFIG_HOME/piecework/piecework.conf, ~/.config/… without the variable
    // The files every copy of the program reads.
    static SettingsFiles standard();
};

class SiteSettings {
public:
    // The settings of the files (an empty path or a missing file is skipped) with the command line's
    // positional arguments over them: the database and the server, taken together when the server is
    // given and not empty (a lone first argument changes nothing).
    static SiteSettings read(const SettingsFiles& files, const QStringList& arguments = {});

    ConnectionSettings connection;

    // The standby the reports read from ([connection] reports_server, host or host:port); none: the
    // reports read the primary.
    Setting<std::optional<ServerAddress>> reportsServer{std::nullopt};

    // Site mode, chosen only in the system-wide file: group [roles] names a database role for each
    // profile (full, read_only, foreman, finished_products, each with <key>_password), and each
    // profile connects as its own role. Empty: every profile connects with the program's own login.
    std::vector<std::pair<QString, RoleLogin>> roles;
    bool siteMode() const { return !roles.empty(); }
    // The connection as the profile's role of site mode (its key, as in [roles]); outside site mode the
    // program's own login.
    ConnectionSettings connectionAs(const QString& profileKey) const;
    // The standby's connection: the connection's settings with the standby's address.
    std::optional<ConnectionSettings> reportsConnectionAs(const QString& profileKey) const;

    // The access codes of the system-wide file's group [access]: for a profile's key, its codes as
    // "salt$hash" texts (domain/Access.h reads them). Ignored in the user's file.
    std::vector<std::pair<QString, QStringList>> accessHashes;
    // The file [roles] and [access] came from.
    SettingOrigin siteOrigin;

    // Values that cannot be used, each naming its file and key, or the command line. The program
    // does not connect while there are any: a misspelt server must not lead it to another database.
    QStringList problems;
    // Keys the program does not know, each with its file (their values are never shown).
    QStringList unknown;
    // Each file looked at and what became of it ("прочитан", "нет файла", "не читается").
    QList<QPair<QString, QString>> files;

    // The settings in force and where each came from, as `piecework --settings` prints them; never a
    // password.
    QStringList describe() const;
};

} // namespace data
