// gestione-cc-dati conti: the accounts of the data folder, as the window shows them.

#include "datatool/subcommand.h"
#include "ledger/accountsetting.h"
#include "platform/core/displayformat.h"
#include "platform/core/programpath.h"

namespace datatool
{

namespace
{

class AccountsCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("conti"); }
    QString help() const override
    {
        return QStringLiteral(
            "  conti\n"
            "      elenca i conti (del file dei conti della cartella dei dati, o i predefiniti)\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;
};

// Prints a heading that tells where the accounts come from, then one row for each entry of
// ledger::accounts(). Hidden accounts are listed too, marked in the third column, since nothing
// filters on visible.
int AccountsCommand::run(const QStringList& arguments, Io& io, const QDateTime&)
{
    if (!arguments.isEmpty())
        return io.usage(QStringLiteral("conti non vuole argomenti."));
    const auto setting = ledger::readAccountSetting();
    const QString settingFile = platform::hostPath(ledger::accountSettingFile());
    // The path is named in both headings, so that with the predefined accounts the user still
    // learns which file was looked for.
    io.line(setting.value()
                ? QStringLiteral("Conti del file %1:").arg(settingFile)
                : QStringLiteral("Conti predefiniti (non c'è il file %1):").arg(settingFile));
    // Uses the same widths as the rows below, and the two must change together or the columns
    // drift apart. A positive width aligns to the right, a negative one to the left; longer text
    // is not cut but pushes the rest along.
    io.line(QStringLiteral("%1 %2 %3 %4")
                .arg(QStringLiteral("Numero"), 7)
                .arg(QStringLiteral("File"), -20)
                .arg(QStringLiteral("Mostrato"), -9)
                .arg(QStringLiteral("Pulsante")));
    for (const ledger::AccountEntry& a : ledger::accounts())
        io.line(QStringLiteral("%1 %2 %3 %4")
                    .arg(platform::plainNumber(a.number()), 7)
                    .arg(a.fileName, -20)
                    .arg(a.visible ? QStringLiteral("sì") : QStringLiteral("no"), -9)
                    .arg(a.caption));
    return 0;
}

} // namespace

std::unique_ptr<Subcommand> makeAccountsCommand()
{
    return std::make_unique<AccountsCommand>();
}

} // namespace datatool
