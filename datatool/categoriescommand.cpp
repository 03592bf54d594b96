// gestione-cc-dati categorie: the movements of an account, or of all accounts, summed by the
// categories of the rules, for a year or every year.

#include "categories/categorysummary.h"
#include "datatool/subcommand.h"
#include "ledger/ledgerexport.h"
#include "platform/core/csvcell.h"
#include "platform/core/displayformat.h"

#include <QCommandLineParser>
#include <cmath>

namespace datatool
{

namespace
{

// The third field names a value, which makes --anno take one; --csv has none and is a plain
// switch.
const QList<QCommandLineOption> kOptions{
    {QStringLiteral("anno"), QString(), QStringLiteral("aaaa")},
    {QStringLiteral("csv"), QString()},
};

class CategoriesCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("categorie"); }
    QString help() const override
    {
        return QStringLiteral(
            "  categorie CONTO|tutti [--anno AAAA] [--csv]\n"
            "      somma i versamenti e i prelievi per categoria, secondo le regole del file\n"
            "      categorie.txt della cartella dei dati (senza il file, le predefinite), in\n"
            "      un anno o in tutti; \"tutti\" somma ogni conto, anche i nascosti; con --csv\n"
            "      una riga per categoria, separata da ';', e nient'altro\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;
};

// An amount as the export writes it: cents exact, a decimal comma, no grouping ("-1234,50").
QString exportAmount(const ledger::Figure& figure)
{
    return ledger::exportedAmount(figure);
}

// A figure without value gives an empty cell, which keeps it distinct from a sum that is really
// zero.
QString shownAmount(const ledger::Figure& figure)
{
    return figure ? platform::formatNumber(*figure, QStringLiteral("#,##0.00")) : QString();
}

// The --anno option: false for a value that is not a year; *year stays empty without it.
bool readYear(const QCommandLineParser& parser, std::optional<int>* year)
{
    // A missing option returns true with *year untouched, which the summary takes as every year.
    const auto text = optionValue(parser, "anno");
    if (!text)
        return true;
    bool ok = false;
    const int value = text->toInt(&ok);
    // The length test refuses "26" and "02026"; the lower bound refuses "0000" and "-123", which
    // are four characters long and do parse as numbers.
    if (!ok || text->size() != 4 || value < 1)
        return false;
    *year = value;
    return true;
}

// Prints the figures in the order the summary keeps them, including the categories that took
// nothing, with "Senza categoria" last.
void tellTable(const categories::CategorySummary& summary, Io& io)
{
    io.line(QStringLiteral("%1 %2 %3 %4")
                .arg(QStringLiteral("Categoria"), -28)
                .arg(QStringLiteral("Versamenti"), 16)
                .arg(QStringLiteral("Prelievi"), 16)
                .arg(QStringLiteral("Movimenti"), 10));
    for (const categories::CategoryFigures& f : summary.figures())
        io.line(QStringLiteral("%1 %2 %3 %4")
                    .arg(f.category, -28)
                    .arg(shownAmount(f.deposits.value()), 16)
                    .arg(shownAmount(f.withdrawals.value()), 16)
                    .arg(f.movements, 10));
}

// Reads the whole command line first, then finds the accounts and the rules, then sums, and prints
// only at the end. A misuse therefore gets its usage message before any account is looked up.
int CategoriesCommand::run(const QStringList& arguments, Io& io, const QDateTime&)
{
    QCommandLineParser parser;
    if (const auto problem = parseArguments(parser, kOptions, name(), arguments))
        return io.usage(*problem);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 1)
        return io.usage(QStringLiteral("categorie vuole un conto, o tutti: gestione-cc-dati "
                                       "categorie CONTO|tutti [--anno AAAA] [--csv]"));
    std::optional<int> year;
    if (!readYear(parser, &year))
        return io.usage(QStringLiteral("--anno vuole un anno di quattro cifre, come 2026."));
    QVector<ledger::AccountEntry> chosen;
    // Tested before findAccount, in any mix of case, so this word wins over an account that might
    // have the same name.
    if (words[0].compare(QLatin1String("tutti"), Qt::CaseInsensitive) == 0) {
        chosen = ledger::accounts();
    } else {
        const auto account = findAccount(words[0]);
        if (!account)
            return io.fail(unknownAccount(words[0]));
        chosen = {*account};
    }
    // The rules are read once and serve every chosen account. An error in them stops the command
    // before any account file is opened.
    auto rules = categories::categoryRulesInForce();
    if (!rules)
        return io.fail(rules.error().userMessage);
    categories::CategorySummary summary(rules.value(), year);
    // All accounts add to the same summary, so the figures are totals across them. The first file
    // that can't be read ends the command; since nothing has been printed yet, partial totals are
    // not shown.
    for (const ledger::AccountEntry& account : chosen)
        if (auto added = summary.addAccountFile(account.databaseFile(), account.caption); !added)
            return io.fail(added.error().userMessage);
    if (!parser.isSet(QStringLiteral("csv"))) {
        tellTable(summary, io);
        return 0;
    }
    // The fields are separated by a semicolon because the amounts carry a decimal comma, as in
    // "-1234,50". The category is free text, so csvTextField is told the separator in use.
    io.line(QStringLiteral("categoria;versamenti;prelievi;movimenti"));
    for (const categories::CategoryFigures& f : summary.figures())
        io.line(QStringLiteral("%1;%2;%3;%4")
                    .arg(platform::csvTextField(f.category, QLatin1Char(';')),
                         exportAmount(f.deposits.value()), exportAmount(f.withdrawals.value()))
                    .arg(f.movements));
    return 0;
}

} // namespace

std::unique_ptr<Subcommand> makeCategoriesCommand()
{
    return std::make_unique<CategoriesCommand>();
}

} // namespace datatool
