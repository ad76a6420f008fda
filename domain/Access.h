// Who is at the workstation: the profile an access code gives, and what each profile may do.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace login {

enum class Profile {
    None,             // not an access code
    Full,             // everything
    ReadOnly,         // the journal can only be viewed
    Foreman,          // adds entries, neither changes nor deletes them
    FinishedProducts, // the finished-products report only
};

// An access code kept out of plain sight: SHA-256 over the salt followed by the code, both as
// lower-case hex. A short code is still easily guessed from its hash: this keeps the codes off the
// screen and out of `strings`, it does not make them secret.
struct CodeHash {
    QString salt;
    QString hash;

    // "salt$hash", as the system-wide settings' [access] group holds it.
    QString text() const { return salt + QLatin1Char('$') + hash; }
    // Nothing when the text is not "salt$hash" with a hash of 64 hex digits.
    static std::optional<CodeHash> parse(const QString& text);
    // The hash of the code with the salt; a fresh random salt when none is given.
    static CodeHash of(const QString& code, const QString& salt = QString());
};

// The codes a workstation accepts, each with its profile. Compared with the trimmed typed text
// exactly, letter case included.
class AccessCodes {
public:
    // The program's own codes.
    static const AccessCodes& builtIn();
    // The codes of the system-wide settings' [access] group: for each profile's key (profileKey) a
    // list of "salt$hash". Problems name the key; a profile without a key keeps the built-in codes.
    static AccessCodes fromSettings(const std::vector<std::pair<QString, QStringList>>& keys,
                                    QStringList* problems);

    Profile profileOf(const QString& trimmedCode) const;

private:
    std::vector<std::pair<CodeHash, Profile>> codes_;
};

// The program's own codes.
inline Profile profileOf(const QString& trimmedCode) {
    return AccessCodes::builtIn().profileOf(trimmedCode);
}

// The key naming a profile in the settings' [roles] and [access] groups: full, read_only, foreman,
// finished_products; empty for None.
QString profileKey(Profile profile);
// The four profiles that log in, in the settings' order.
const std::vector<Profile>& profiles();

// Only the full profile may open the shift timesheet, and rebuild or repair a month.
inline bool mayRebuildTimesheets(Profile profile) {
    return profile == Profile::Full;
}

// Closing a paid month and opening it again are for the full profile.
inline bool mayCloseMonths(Profile profile) {
    return profile == Profile::Full;
}

// What the workers earn (the pay statements, the earnings chart, the pay timesheet) is for the full
// profile and for the read-only auditor, who sees the pay timesheet without its rebuild.
inline bool maySeePay(Profile profile) {
    return profile == Profile::Full || profile == Profile::ReadOnly;
}

// The change history is for the full profile and for the read-only auditor.
inline bool maySeeHistory(Profile profile) {
    return profile == Profile::Full || profile == Profile::ReadOnly;
}

// The read-only profile writes nothing anywhere.
inline bool mayWrite(Profile profile) {
    return profile != Profile::ReadOnly && profile != Profile::None;
}

} // namespace login
