#pragma once

#include "ledger/accounttable.h"
#include "platform/core/result.h"
#include "platform/report/reporttemplate.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace printing
{

// A report template the program relies on: where it lives (a program path) and what it holds.
struct TemplateFile {
    QString path;
    platform::ReportTemplate content;
};

// The six templates, two per account (deposits, then withdrawals; accounts 4827, 51736, 99),
// each printing its ledger's date, description and amount in date order with the total of the
// amounts, from its own account's file.
QVector<TemplateFile> standardTemplates();

// The name a template file has in the data folder and among the installed data, e.g.
// "4827versamenti.rpt".
QString templateFileName(const TemplateFile& file);

// The two templates of an account (deposits, then withdrawals), named by its number. An account
// of the fixed table has its delivered ones; any other has the delivered templates of the first
// account (the installed ones in defaultsFolder when they read, the built-in ones otherwise),
// titled with its caption and reading its own file.
QVector<TemplateFile> accountTemplates(const ledger::AccountEntry& account,
                                       const QString& defaultsFolder = QString());

// Writes the templates of an account that do not exist yet, as writeMissingTemplates does.
platform::Status writeAccountTemplates(const ledger::AccountEntry& account, QStringList* written,
                                       const QString& defaultsFolder = QString());

// Writes each template of the accounts (ledger::accounts()) that does not exist yet; an existing
// file is never opened for writing, whatever it holds. A template is copied from defaultsFolder
// (the installed defaults) when a file of its name is there, and is otherwise written from
// standardTemplates(). The program paths of the files written are added to written. Each file is
// built aside and takes its name whole (see platform::NewFile), so a failure or a kill never leaves
// a part of one. Fails when the data folder is missing or a file cannot be written; those written
// before it stay.
platform::Status writeMissingTemplates(QStringList* written,
                                       const QString& defaultsFolder = QString());

} // namespace printing
