#include "firmwareversion.h"

#include "instrroot.h"

#include <QDir>

int FirmwareVersion::compare(const QString &a, const QString &b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int ie = i, je = j;
            while (ie < a.size() && a.at(ie).isDigit())
                ++ie;
            while (je < b.size() && b.at(je).isDigit())
                ++je;
            // compare the digit runs as numbers of any length: strip leading zeros, then the
            // longer run is the larger number, equal lengths compare digit by digit
            QStringRef x = a.midRef(i, ie - i), y = b.midRef(j, je - j);
            while (x.size() > 1 && x.at(0) == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.at(0) == QLatin1Char('0'))
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            const int c = x.compare(y);
            if (c != 0)
                return c;
            i = ie;
            j = je;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QString FirmwareVersion::newest(const QStringList &versions)
{
    QString best;
    for (const QString &v : versions)
        if (best.isNull() || compare(v, best) > 0)
            best = v;
    return best;
}

QStringList FirmwareVersion::hexFileVersions(const QString &directory, const QString &prefix)
{
    QStringList versions;
    const QString suffix = QStringLiteral(".hex");
    const QDir dir(InstrumentRoot::path(directory));
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        const QString path = directory + name;
        if (path.startsWith(prefix) && path.endsWith(suffix) && path.size() >= prefix.size() + suffix.size())
            versions << path.mid(prefix.size(), path.size() - prefix.size() - suffix.size());
    }
    return versions;
}
