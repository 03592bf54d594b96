#pragma once

// gestione-cc-dati run in this process, as the data tool's tests call it: what it wrote on its
// two outputs and its exit status.
#include "datatool/datatool.h"

#include <QBuffer>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace testsupport
{

struct ToolRun {
    int status;
    QString out;
    QString err;
};

inline ToolRun runTool(const QStringList& args, const QDateTime& now)
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int status = datatool::run(args, out, err, now);
    return {status, QString::fromUtf8(out.data()), QString::fromUtf8(err.data())};
}

} // namespace testsupport
