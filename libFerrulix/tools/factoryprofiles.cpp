// ferrulix_factoryprofiles DIR: writes the factory inspection profiles into DIR (the factory
// profile folder of the instrument image) and the default one into DIR/default. Each file is
// written under a temporary name and renamed into place.
#include "tests/iecprofiles.h"
#include "toolusage.h"

#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {
bool writeProfile(const QString &dir, const iecprofiles::ProfileRow &row)
{
    QSaveFile file(dir + QLatin1Char('/') + QLatin1String(row.file));
    if (!file.open(QIODevice::WriteOnly) || file.write(iecprofiles::Profile(row)) < 0 || !file.commit()) {
        QTextStream(stderr) << "ferrulix_factoryprofiles: cannot write " << file.fileName() << ": " << file.errorString()
                            << Qt::endl;
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    const char *usage = "usage: ferrulix_factoryprofiles DIR\n"
                        "Writes the factory inspection profiles into DIR and the default one into DIR/default.\n";
    if (const int end = ToolUsage::check(argc, argv, usage); end != ToolUsage::GoOn)
        return end;
    if (argc != 2 || argv[1][0] == '\0') {
        QTextStream(stderr) << usage;
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString defaults = dir + QStringLiteral("/default");
    if (!QDir().mkpath(defaults)) {
        QTextStream(stderr) << "ferrulix_factoryprofiles: cannot make " << defaults << Qt::endl;
        return 1;
    }
    bool ok = true;
    for (const iecprofiles::ProfileRow &row : iecprofiles::Table())
        ok = writeProfile(dir, row) && ok;
    ok = writeProfile(defaults, iecprofiles::DefaultRow()) && ok;
    return ok ? 0 : 1;
}
