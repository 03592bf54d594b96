#pragma once

#include "ledger/accounttable.h"

#include <QCommandLineOption>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QCommandLineParser;
class QIODevice;

namespace datatool
{

// Where a command writes: data and reports to out, messages to err.
class Io
{
public:
    Io(QIODevice& out, QIODevice& err) : out_(out), err_(err) {}
    void print(const QString& text);
    void line(const QString& text) { print(text + QLatin1Char('\n')); }
    // "Errore: " and the message, and with details shown the technical detail in brackets below
    // it; returns the failure status, 1. Every line the user reads is Italian: the detail, a
    // system's or SQLite's own words, only when asked for (--dettagli).
    int fail(const QString& message, const QString& detail = QString());
    void showDetails(bool shown) { details_ = shown; }
    bool detailsShown() const { return details_; }
    // A command line the tool cannot read: the message and where the help is; returns 2.
    int usage(const QString& message);
    QIODevice& out() { return out_; }
    QIODevice& err() { return err_; }

private:
    QIODevice& out_;
    QIODevice& err_;
    bool details_ = false;
};

// One command of gestione-cc-dati: its name, its part of the help, its options and its run.
class Subcommand
{
public:
    virtual ~Subcommand() = default;
    virtual QString name() const = 0;
    // Its lines under "Comandi:" in the help, each ending with a line end.
    virtual QString help() const = 0;
    // Runs the command on the arguments after its name; returns the exit status.
    virtual int run(const QStringList& arguments, Io& io, const QDateTime& now) = 0;
};

// The commands in the order the help lists them.
std::vector<std::unique_ptr<Subcommand>> subcommands();

std::unique_ptr<Subcommand> makeExportCommand();
std::unique_ptr<Subcommand> makeImportCommand();
std::unique_ptr<Subcommand> makeAccountsCommand();
std::unique_ptr<Subcommand> makeCheckCommand();
std::unique_ptr<Subcommand> makeBackupCommand();
std::unique_ptr<Subcommand> makeCategoriesCommand();
std::unique_ptr<Subcommand> makeRecurringCommand();

// Reads a command's arguments with its options (an option takes its value after a blank or an
// '='). On a command line that does not read, the Italian message comes back: the first unknown
// option, or the value option that ends the line without its value.
std::optional<QString> parseArguments(QCommandLineParser& parser,
                                      const QList<QCommandLineOption>& options,
                                      const QString& command, const QStringList& arguments);

// The account of the data folder a command line names (see ledger::findAccount).
std::optional<ledger::AccountEntry> findAccount(const QString& text);
// The failure message for a name no account has, listing the accounts' names.
QString unknownAccount(const QString& text);

// The value of an option that is one ASCII character ("\t" and "tab" stand for a tab); a value
// that is not one sets problem.
std::optional<char> singleChar(const QCommandLineParser& parser, const char* option,
                               QString* problem);
// The value of a date option, gg/mm/aaaa or aaaa-mm-gg; a value that is not one sets problem.
std::optional<QDate> dateOption(const QCommandLineParser& parser, const char* option,
                                QString* problem);
// The value of an option when it was given.
std::optional<QString> optionValue(const QCommandLineParser& parser, const char* option);

} // namespace datatool
