#pragma once

namespace app
{

// Before anything reads the accounts: an account setting that cannot be read or holds a mistake
// is shown, with its line and what to do, and the program goes on with the fixed account table
// only if the user agrees; nothing is written. True to go on: no setting, a sound one, or the
// user's yes.
bool confirmAccountSetting();

// A rules file of the categories that cannot be read or holds a mistake is shown, with its line;
// the program goes on with the delivered rules until it is mended, and the file is left as it is.
void warnAboutCategoryRules();

} // namespace app
