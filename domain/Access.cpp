/*
 * Turns a typed access code into a profile by comparing SHA-256 over salt plus code with stored
 * salt/hash pairs. The built-in table is converted once into a static AccessCodes. fromSettings
 * builds a per-profile list from settings keys and falls back to the built-in pairs for any
 * profile without a key. It reports each malformed entry. profileOf tries the pairs in order and
 * returns the first matching profile. CodeHash::of makes new pairs, with a random salt when none
 * is given.
 */
#include "domain/Access.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace login {

namespace {

// Salts and hashes of the program's own codes (two for the full profile).
const struct {
    const char* salt;
    const char* hash;
    Profile profile;
} kBuiltInCodes[] = {
    {"ee2ddaa6fdb47e610c4b3afa8d1d1017", "70d7e9158dad19a10bf39bb266a99c5578f60308b090a400c8fe2209522810b4",
     Profile::Full},
    {"3156aa87e3c66d0f39c77d6db0b8fdc0", "a267275d588267b1f10e657d198918e3a0cf85db3b6c275787225efbf3d99359",
     Profile::Full},
    {"7614ab5ffcdfa96e9cef9abd1849fed0", "2f85e14a27e200dc763169175efc35418f3582504984fcd1fcae4efc4c3ae631",
     Profile::ReadOnly},
    {"89d9653260adff876edc4bca81eac9bd", "6c615f61e4729de31f62b80f746fc5f91b2168ee060b55f8c760f5b97e6c5798",
     Profile::Foreman},
    {"46fd1f49fe7b2c3cf135550c6ee8946a", "d6db860bbcad037515310dd729ce0ecbfeb6fe52aa7252168d8b9e68b5d43c93",
     Profile::FinishedProducts},
};

// The salt goes before the code and both are hashed as UTF-8. toHex gives lower-case digits, so
// stored hashes must be lower-case to compare equal.
QString hexHash(const QString& salt, const QString& code) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + code).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

std::optional<CodeHash> CodeHash::parse(const QString& text) {
    // The whole trimmed text must be 1 to 64 letters or digits, a dollar sign, then exactly 64 hex
    // digits. A 63-digit hash or a salt with a dash gives nothing.
    static const QRegularExpression form(QStringLiteral("^([0-9A-Za-z]{1,64})\\$([0-9a-fA-F]{64})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Only the hash is lower-cased, to match hexHash's output. The salt keeps its case because it
    // is hashed as text.
    return CodeHash{m.captured(1), m.captured(2).toLower()};
}

CodeHash CodeHash::of(const QString& code, const QString& salt) {
    QString s = salt;
    if (s.isEmpty()) {
        // 16 random bytes become 32 lower-case hex characters, which fits the salt pattern that
        // parse accepts.
        QByteArray bytes(16, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(QRandomGenerator::system()->bounded(256));
        s = QString::fromLatin1(bytes.toHex());
    }
    return {s, hexHash(s, code)};
}

const AccessCodes& AccessCodes::builtIn() {
    // The lambda runs only on the first call, and later calls return the same object.
    static const AccessCodes codes = [] {
        AccessCodes made;
        for (const auto& c : kBuiltInCodes)
            made.codes_.emplace_back(CodeHash{QString::fromLatin1(c.salt), QString::fromLatin1(c.hash)},
                                     c.profile);
        return made;
    }();
    return codes;
}

AccessCodes AccessCodes::fromSettings(const std::vector<std::pair<QString, QStringList>>& keys,
                                      QStringList* problems) {
    AccessCodes made;
    // Codes are appended profile by profile in profiles() order, and profileOf returns the first
    // match in that order.
    for (Profile profile : profiles()) {
        const auto given = std::find_if(keys.begin(), keys.end(),
                                        [&](const auto& key) { return key.first == profileKey(profile); });
        // Only a missing key falls back to the built-in codes. A key whose entries are all
        // malformed, or that has none, leaves that profile with no codes.
        if (given == keys.end()) {
            for (const auto& [hash, builtInProfile] : builtIn().codes_)
                if (builtInProfile == profile) made.codes_.emplace_back(hash, profile);
            continue;
        }
        for (const QString& text : given->second) {
            if (const std::optional<CodeHash> hash = CodeHash::parse(text))
                made.codes_.emplace_back(*hash, profile);
            else if (problems)
                *problems << QStringLiteral("[access] %1: нужен вид соль$хеш (64 шестнадцатеричные цифры)")
                                 .arg(given->first);
        }
    }
    return made;
}

Profile AccessCodes::profileOf(const QString& trimmedCode) const {
    // An empty code returns None at once, without hashing.
    if (trimmedCode.isEmpty()) return Profile::None;
    for (const auto& [hash, profile] : codes_)
        if (hexHash(hash.salt, trimmedCode) == hash.hash) return profile;
    return Profile::None;
}

QString profileKey(Profile profile) {
    switch (profile) {
    case Profile::Full:
        return QStringLiteral("full");
    case Profile::ReadOnly:
        return QStringLiteral("read_only");
    case Profile::Foreman:
        return QStringLiteral("foreman");
    case Profile::FinishedProducts:
        return QStringLiteral("finished_products");
    case Profile::None:
        // None, like any value without a case, falls through to the empty key.
        break;
    }
    return QString();
}

const std::vector<Profile>& profiles() {
    static const std::vector<Profile> all{Profile::Full, Profile::ReadOnly, Profile::Foreman,
                                          Profile::FinishedProducts};
    return all;
}

} // namespace login
