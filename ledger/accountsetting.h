#pragma once

// The account setting: the user's own accounts, one line each in a small UTF-8 text file of the
// data folder, in the order of the window's buttons:
//
//   # comment lines and blank lines are ignored
//   04827.mdb | mostrato | c/c  4827
//   51736.mdb | mostrato | c/c  51736 P-L
//   99Vedoza.mdb | nascosto | Veruzedid
//
// Each line is the file's name in the data folder, "mostrato" or "nascosto", and the button's
// caption (the rest of the line, so a caption may hold "|"); blanks around the parts are dropped.
// Without the file the program keeps the fixed account table (accounttable.h).

#include "ledger/accounttable.h"
#include "platform/core/result.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace ledger
{

// The setting's name in the data folder, and its program path.
inline constexpr const char* kAccountSettingName = "conti.txt";
QString accountSettingFile();

// Whether a caption fits an account button, in the face the window would draw it in. Measuring
// needs the window's fonts: the window installs its check, and until one is installed (the tools
// without a display) every caption is taken as fitting.
using CaptionFits = std::function<bool(const QString& caption)>;
void setCaptionCheck(CaptionFits fits);
bool captionFits(const QString& caption);

// What is wrong with a list of accounts: the account (its index in the list, -1 for the list as
// a whole) and the reason, in Italian, naming the other account through name where two clash.
struct AccountProblem {
    int index = -1;
    QString reason;
};
using AccountName = std::function<QString(int index)>;
std::optional<AccountProblem> findAccountProblem(const QVector<AccountEntry>& accounts,
                                                 const AccountName& name);

// Why a file name cannot be an account's file, or an empty text when it can.
QString fileNameProblem(const QString& fileName);

// Reads setting text. The error's message names the line and what to do.
platform::Result<QVector<AccountEntry>> parseAccountSetting(const QByteArray& text);
// The text of a list, in the form parseAccountSetting reads back to the same list.
QByteArray accountSettingText(const QVector<AccountEntry>& accounts);

// The data folder's setting: no value when there is none; an Error, naming the file and the line,
// when it cannot be read or holds a mistake.
platform::Result<std::optional<QVector<AccountEntry>>> readAccountSetting();

// Writes the setting in one step (built aside, 0600, put in place whole replacing the old one):
// a kill leaves the old setting or the new one. A list with a mistake is refused, writing nothing.
platform::Status writeAccountSetting(const QVector<AccountEntry>& accounts);

} // namespace ledger
