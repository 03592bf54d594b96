// gestione-cc-dati export: an account's movements as CSV or QIF.

#include "categories/categorymatcher.h"
#include "datatool/subcommand.h"
#include "ledger/ledgerexport.h"
#include "ledger/schema.h"
#include "platform/core/counttext.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace datatool
{

namespace
{

// One run turns the words and options into a ledger::LedgerExport request, optionally hangs a
// category function on it, and hands it to the ledger export, which writes to a file or to the
// output of io.
class ExportCommand : public Subcommand
{
public:
    QString name() const override { return QStringLiteral("export"); }
    QString help() const override
    {
        return QStringLiteral(
            "  export CONTO [--ledger versamenti|prelievi|both] [--from DATA] [--to DATA]\n"
            "         [--format csv|qif] [--iso] [--separator C] [--output FILE] [--categorie]\n"
            "      scrive i movimenti in CSV (separatore ';', virgola decimale, date gg/mm/aaaa;\n"
            "      con --iso date aaaa-mm-gg, punto decimale e separatore ',') o in QIF;\n"
            "      senza --output sullo standard output; con --categorie (CSV) una colonna\n"
            "      categoria secondo le regole di categorie.txt\n");
    }
    int run(const QStringList& arguments, Io& io, const QDateTime& now) override;

private:
    // The request the options ask for, or the usage message of the first one that does not read.
    static std::optional<QString> readRequest(const QCommandLineParser& parser,
                                              ledger::LedgerExport& request);
};

// An option with a value name, such as "registro", takes a value. The last two have none, so they
// are plain flags that only parser.isSet can ask about.
const QList<QCommandLineOption> kOptions{
    {QStringLiteral("ledger"), QString(), QStringLiteral("registro")},
    {QStringLiteral("from"), QString(), QStringLiteral("data")},
    {QStringLiteral("to"), QString(), QStringLiteral("data")},
    {QStringLiteral("format"), QString(), QStringLiteral("formato")},
    {QStringLiteral("separator"), QString(), QStringLiteral("carattere")},
    {QStringLiteral("output"), QString(), QStringLiteral("file")},
    {QStringLiteral("iso"), QString()},
    {QStringLiteral("categorie"), QString()},
};

// Fills the request as it goes, so after a returned message it may be half filled; run drops it in
// that case. An empty optional means every option was read.
std::optional<QString> ExportCommand::readRequest(const QCommandLineParser& parser,
                                                  ledger::LedgerExport& request)
{
    const QString ledgerName = optionValue(parser, "ledger").value_or(QStringLiteral("both"));
    const ledger::LedgerExport::Table deposits{QString::fromLatin1(ledger::kDepositsTable),
                                               QStringLiteral("versamenti"), false};
    const ledger::LedgerExport::Table withdrawals{QString::fromLatin1(ledger::kWithdrawalsTable),
                                                  QStringLiteral("prelievi"), true};
    // With both, the deposits table comes before the withdrawals one in the request. The names are
    // matched exactly, so "Prelievi" with a capital is refused.
    if (ledgerName == QLatin1String("versamenti"))
        request.tables = {deposits};
    else if (ledgerName == QLatin1String("prelievi"))
        request.tables = {withdrawals};
    else if (ledgerName == QLatin1String("both"))
        request.tables = {deposits, withdrawals};
    else
        return QStringLiteral("--ledger vuole versamenti, prelievi o both.");
    const QString format = optionValue(parser, "format").value_or(QStringLiteral("csv"));
    // Only qif is assigned. For csv, given or by default, the format keeps the value a fresh
    // LedgerExport has, so that default has to stay Csv for this and for the check on --categorie
    // in run.
    if (format == QLatin1String("qif"))
        request.format = ledger::LedgerExport::Format::Qif;
    else if (format != QLatin1String("csv"))
        return QStringLiteral("--format vuole csv o qif.");
    request.iso = parser.isSet(QStringLiteral("iso"));
    // The separator and the two dates share this one message, looked at once after all three are
    // read. Any text in it refuses the command.
    QString problem;
    request.separator = singleChar(parser, "separator", &problem);
    request.from = dateOption(parser, "from", &problem);
    request.to = dateOption(parser, "to", &problem);
    if (!problem.isEmpty())
        return problem;
    return std::nullopt;
}

// Words, account and options are settled before the export starts. A command that is malformed
// ends in io.usage, a failure in io.fail, and success returns 0. The time is not needed here.
int ExportCommand::run(const QStringList& arguments, Io& io, const QDateTime&)
{
    QCommandLineParser parser;
    if (const auto problem = parseArguments(parser, kOptions, name(), arguments))
        return io.usage(*problem);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 1)
        return io.usage(QStringLiteral("export vuole un conto: gestione-cc-dati export CONTO"));
    const auto account = findAccount(words[0]);
    if (!account)
        return io.fail(unknownAccount(words[0]));
    ledger::LedgerExport request;
    if (const auto problem = readRequest(parser, request))
        return io.usage(*problem);
    // Shared because the function stored in the request captures it by value: the matcher lives as
    // long as any copy of that function, even beyond the block that creates it.
    std::shared_ptr<categories::CategoryMatcher> matcher;
    if (parser.isSet(QStringLiteral("categorie"))) {
        // Possible only after readRequest has settled the format. With --format qif the command
        // stops here, before the rules are read.
        if (request.format != ledger::LedgerExport::Format::Csv)
            return io.usage(QStringLiteral("--categorie vale solo per il formato csv."));
        auto rules = categories::categoryRulesInForce();
        if (!rules)
            return io.fail(rules.error().userMessage);
        matcher = std::make_shared<categories::CategoryMatcher>(rules.value());
        request.category = [matcher](ledger::Ledger ledger, QByteArrayView description) {
            // A negative result means that no rule applies and gives the uncategorised label;
            // otherwise it is an index into matcher->rules(). The description arrives as UTF-8
            // bytes and the category goes back as UTF-8.
            const int rule = matcher->ruleFor(ledger, QString::fromUtf8(description));
            return rule < 0 ? QByteArray(categories::kUncategorised)
                            : matcher->rules()[rule].category.toUtf8();
        };
    }

    const QString file = account->databaseFile();
    const auto output = optionValue(parser, "output");
    // A relative --output is resolved against the current working directory before it is passed
    // on. Without the option the rows go straight to io.out().
    auto exported =
        output ? ledger::exportLedgerToFile(file, request, QFileInfo(*output).absoluteFilePath())
               : ledger::exportLedger(file, request, io.out());
    if (!exported)
        return io.fail(exported.error().userMessage, exported.error().detail);
    const qint64 rows = exported.value().rows;
    // The count is told only when the rows went to a file. Without --output they are themselves
    // the output, and a closing line could end up among the data.
    if (output)
        io.line(QStringLiteral("%1 %2 in %3")
                    .arg(platform::byCount(rows, QStringLiteral("Esportato"),
                                           QStringLiteral("Esportati")),
                         platform::countText(rows, QStringLiteral("movimento"),
                                             QStringLiteral("movimenti")),
                         *output));
    return 0;
}

} // namespace

std::unique_ptr<Subcommand> makeExportCommand()
{
    return std::make_unique<ExportCommand>();
}

} // namespace datatool
