// The readers of OFX and CAMT.053 statements at N movements, beside the floor of any reader: one
// pass counting the '<' of the same bytes. A reader that stays linear keeps its ratio to the floor
// as N grows; OfxUnclosedTags is the hostile file of N repeated <OFX> that took the old reader
// quadratic time (8,000 tags, 7.2 s).
#include "statements/recordstatements.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace
{

QByteArray ofxFile(std::int64_t movements)
{
    // Value tags are left unclosed, as SGML allows. Every copy carries the same FITID, so the
    // count checked in OfxRead also requires that repeated identifiers are kept.
    const QByteArray movement = "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240110083000[+1:CET]<TRNAMT>"
                                "-12.34<FITID>123456789<NAME>PAGAMENTO POS ESSELUNGA<MEMO>CARTA "
                                "*1234</STMTTRN>\r\n";
    return "OFXHEADER:100\r\nDATA:OFXSGML\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
           "<STMTRS><CURDEF>EUR<BANKACCTFROM><ACCTID>000004827</BANKACCTFROM><BANKTRANLIST>\r\n" +
           movement.repeated(movements) +
           "</BANKTRANLIST><LEDGERBAL><BALAMT>0<DTASOF>20240131</LEDGERBAL></STMTRS></STMTTRNRS>"
           "</BANKMSGSRSV1></OFX>\r\n";
}

QByteArray camtFile(std::int64_t entries)
{
    // The amount has no sign; DBIT gives the direction. As in ofxFile, the copies are identical,
    // references included, and the account number ends in the 4827 given to the reader.
    const QByteArray entry =
        "<Ntry><NtryRef>1</NtryRef><Amt Ccy=\"EUR\">12.34</Amt><CdtDbtInd>DBIT</CdtDbtInd>"
        "<Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>2026-01-05</Dt></BookgDt><AcctSvcrRef>20260105001"
        "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Cdtr><Pty><Nm>ENEL ENERGIA SPA</Nm></Pty>"
        "</Cdtr></RltdPties><RmtInf><Ustrd>BOLLETTA 2026/01</Ustrd></RmtInf></TxDtls></NtryDtls>"
        "</Ntry>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:"
           "tech:xsd:camt.053.001.08\"><BkToCstmrStmt><Stmt><Acct><Id><IBAN>"
           "IT60X0542811101000000004827</IBAN></Id></Acct>\n" +
           entry.repeated(entries) + "</Stmt></BkToCstmrStmt></Document>\n";
}

void report(benchmark::State& state, const QByteArray& bytes)
{
    // Call this after the loop, when iterations() is final. Three iterations over 1,048,576 bytes
    // give 3,145,728 bytes processed, while MB stays 1, the size of one file.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
    state.counters["MB"] = double(bytes.size()) / (1024 * 1024);
}

// Each movement holds 8 '<' and the envelope 18, so 1,000 movements count 8,018. The file is built
// before the loop and stays out of the time.
void RecordScan(benchmark::State& state)
{
    const QByteArray bytes = ofxFile(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes.count('<'));
    report(state, bytes);
}

void OfxRead(benchmark::State& state)
{
    const QByteArray bytes = ofxFile(state.range(0));
    for (auto _ : state) {
        auto read = statements::readOfx(bytes, QStringLiteral("4827"));
        // ok() is tested before value() is touched. The count keeps a reader that drops movements
        // from passing as a fast one.
        if (!read.ok() || read.value().movements.size() != state.range(0))
            state.SkipWithError("the statement was not read whole");
    }
    report(state, bytes);
}

void OfxUnclosedTags(benchmark::State& state)
{
    const QByteArray bytes = "OFXHEADER:100\r\n\r\n" + QByteArray("<OFX>").repeated(state.range(0));
    // Only the time matters here: ok() is consumed but not checked, so a refusal counts as much as
    // a successful read.
    for (auto _ : state)
        benchmark::DoNotOptimize(statements::readOfx(bytes, QStringLiteral("4827")).ok());
    report(state, bytes);
}

void CamtRead(benchmark::State& state)
{
    // RecordScan walks the OFX bytes, so compare the two by bytes per second, not by time per
    // iteration.
    const QByteArray bytes = camtFile(state.range(0));
    for (auto _ : state) {
        auto read = statements::readCamt(bytes, QStringLiteral("4827"));
        if (!read.ok() || read.value().movements.size() != state.range(0))
            state.SkipWithError("the statement was not read whole");
    }
    report(state, bytes);
}

} // namespace

BENCHMARK(RecordScan)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(OfxRead)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);
// From 8,000 to 2,000,000 tags is 250 times the input: a linear reader takes about 250 times as
// long, a quadratic one about 62,500 times.
BENCHMARK(OfxUnclosedTags)->Arg(8'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(CamtRead)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond);
