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

// Only the full profile may open the shift timesheet, and rebuild or repair a month.
inline bool mayRebuildTimesheets(Profile profile) {
    return profile == Profile::Full;
}

// What the workers earn (the pay statements, the earnings chart, the pay timesheet) is for the full
// profile and for the read-only auditor, who sees the pay timesheet without its rebuild.
inline bool maySeePay(Profile profile) {
    return profile == Profile::Full || profile == Profile::ReadOnly;
}

// The read-only profile writes nothing anywhere.
inline bool mayWrite(Profile profile) {
    return profile != Profile::ReadOnly && profile != Profile::None;
}

} // namespace login
