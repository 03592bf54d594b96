#pragma once

namespace app
{

// Before anything reads the accounts: an account setting that cannot be read or holds a mistake
// is shown, with its line and what to do, and the program goes on with the fixed account table
// only if the user agrees; nothing is written. True to go on: no setting, a sound one, or the
// user's yes.
bool confirmAccountSetting();

} // namespace app
