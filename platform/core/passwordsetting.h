#pragma once

#include "platform/core/result.h"

#include <QString>

// The settings store of the access password: the one place that reads and writes it.
//
// The setting is a salted Argon2id digest of the upper-cased password, one line of text in the file
// "password" of the configuration folder, readable by the user alone (file 0600, folder 0700). The
// password itself is never stored, logged or shown, and neither is the digest.
namespace platform::passwordsetting
{

// The host folder that holds the setting. Tests point it into a temporary folder; an empty
// folder restores the default, the user's configuration folder followed by "/gestione-cc".
void setConfigFolder(const QString& hostFolder);
QString configFolder();
QString defaultConfigFolder();

// The host path of the setting file.
QString settingFile();

// Whether a setting file exists; says nothing about its content (see check).
bool exists();

// Whether a usable setting is stored: an Error in Italian when it is missing, unreadable or not a
// digest this store wrote.
Status check();

// Stores the digest of the password converted to capitals, replacing any previous setting. The
// file is written whole or not at all: a failure leaves the previous setting in place. An empty
// password is refused.
Status store(const QString& password);

// Whether the typed text, converted to capitals and otherwise compared whole (no blanks trimmed),
// is the stored password. An Error when the setting is missing or corrupt.
Result<bool> verify(const QString& typed);

} // namespace platform::passwordsetting
