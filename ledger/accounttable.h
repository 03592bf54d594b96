#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace ledger
{

struct Account {
    // The layout name of the account's button in the main window.
    const char* button;
    const char* caption;
    bool visible;
    const char* databaseFile;
    // The number the file name starts with; it prefixes the account's report template names.
    double number;
};

// The three accounts the program keeps. The account number is read out of the file name (see
// accountNumber), which starts right after the 15-character folder prefix.
inline constexpr std::array<Account, 3> kAccounts{{
    {"Option1", "c/c  4827", true, "C:\\Quilvarasto\\04827.mdb", 4827},
    {"Option2", "c/c  51736 P-L", true, "C:\\Quilvarasto\\51736.mdb", 51736},
    {"Option3", "Veruzedid", false, "C:\\Quilvarasto\\99Vedoza.mdb", 99},
}};

// The data folder, as the account files name it.
inline constexpr const char* kDataFolder = "C:\\Quilvarasto";
// The same folder as the window makes it the current directory and the print commands name the
// templates in it; program paths match without regard to case.
inline constexpr const char* kWindowDataFolder = "c:\\Quilvarasto";

// The account number of a database file path: the 5 characters from the 16th, read as a number
// the way a user reads one: leading zeros fall away, reading stops at the first character that is
// not a digit, and text that does not begin with a digit gives 0.
double accountNumber(const QString& databaseFile);

// The digits a file name starts with, as written ("04827" of "04827.mdb"; empty without one).
QString accountNumberDigits(const QString& fileName);

// The account caption shown for an account number: "Veruzedid" for 99, otherwise "c/c  " and the
// number.
QString accountCaption(double numeroConto);

// The account as a report's title names it: its caption with single blanks ("c/c 51736 P-L").
QString reportCaption(const Account& account);

// An account as the program keeps it while it runs: from the data folder's account setting (see
// accountsetting.h) or, without one, from kAccounts. Its number and report template names follow
// from its file name by accountNumber, as for the fixed table.
struct AccountEntry {
    QString caption;
    // The file's name in the data folder, without the folder ("04827.mdb").
    QString fileName;
    bool visible = true;

    // The file as a program path: the data folder, a backslash, the file name.
    QString databaseFile() const;
    double number() const { return accountNumber(databaseFile()); }
    // The file name without its ".mdb": the account as a command line and the backup copies name
    // it ("04827", "99Vedoza").
    QString name() const { return fileName.chopped(4); }
    bool operator==(const AccountEntry&) const = default;
};

// kAccounts as entries, in button order.
QVector<AccountEntry> defaultAccounts();

// The accounts of the data folder, in button order: those of its account setting when there is
// one that reads without a mistake, kAccounts otherwise. Every part of the program that walks the
// accounts (window, printing, start-up check, set-up, data tool, backups) reads them here.
QVector<AccountEntry> accounts();

// The account of the list that text names: by its name() without regard to case, or by its
// number in plain digits ("4827") when its caption is the number's ("c/c  4827"). None when no
// account of the list is named so.
std::optional<AccountEntry> findAccount(const QVector<AccountEntry>& accounts, const QString& text);

// The accounts that are shown, in button order.
QVector<AccountEntry> shownAccounts(const QVector<AccountEntry>& all);

QString reportCaption(const AccountEntry& account);

// The names of an account's two report templates in the data folder: the account number as plain
// digits, then "versamenti.rpt" or "prelievi.rpt" ("4827versamenti.rpt").
QString depositsTemplateName(double numeroConto);
QString withdrawalsTemplateName(double numeroConto);

} // namespace ledger
