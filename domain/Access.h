// Who is at the workstation: the profile an access code gives, and what each profile may do.
#pragma once

#include <QString>

namespace login {

// The access codes, compared with the trimmed typed text exactly, letter case included.
inline constexpr char kFullAccessCode[] = "71536042";
inline constexpr char kSecondFullAccessCode[] = "7395";
inline constexpr char kReadOnlyCode[] = "auditr";
inline constexpr char kForemanCode[] = "foreler";
inline constexpr char kFinishedProductsCode[] = "mebor";

enum class Profile {
    None,             // not an access code
    Full,             // everything
    ReadOnly,         // the journal can only be viewed
    Foreman,          // adds entries, neither changes nor deletes them
    FinishedProducts, // the finished-products report only
};

inline Profile profileOf(const QString& trimmedCode) {
    if (trimmedCode == QLatin1String(kFullAccessCode) || trimmedCode == QLatin1String(kSecondFullAccessCode))
        return Profile::Full;
    if (trimmedCode == QLatin1String(kReadOnlyCode)) return Profile::ReadOnly;
    if (trimmedCode == QLatin1String(kForemanCode)) return Profile::Foreman;
    if (trimmedCode == QLatin1String(kFinishedProductsCode)) return Profile::FinishedProducts;
    return Profile::None;
}

// Only the full profile may open the timesheets, and so rebuild or repair a month.
inline bool mayRebuildTimesheets(Profile profile) {
    return profile == Profile::Full;
}

} // namespace login
