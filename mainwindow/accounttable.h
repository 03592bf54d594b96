#pragma once

#include <QString>
#include <array>

namespace mainwindow
{

struct Account {
    const char* button;
    const char* caption;
    bool visible;
    const char* databaseFile;
};

// The three accounts the program keeps. The account number is read out of the file name (see
// accountNumber), which starts right after the 15-character folder prefix.
inline constexpr std::array<Account, 3> kAccounts{{
    {"Option1", "c/c  4827", true, "C:\\Quilvarasto\\04827.mdb"},
    {"Option2", "c/c  51736 P-L", true, "C:\\Quilvarasto\\51736.mdb"},
    {"Option3", "Veruzedid", false, "C:\\Quilvarasto\\99Vedoza.mdb"},
}};

inline constexpr const char* kDataFolder = "c:\\Quilvarasto";

// The account number of a database file path: the 5 characters from the 16th, read as a number
// the way a user reads one: leading zeros fall away, reading stops at the first character that is
// not a digit, and text that does not begin with a digit gives 0.
double accountNumber(const QString& databaseFile);

// The account caption shown for an account number: "Veruzedid" for 99, otherwise "c/c  " and the
// number.
QString accountCaption(double numeroConto);

} // namespace mainwindow
