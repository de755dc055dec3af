// Threshold-set files as they arrive from a USB stick: the first byte picks the reading policy
// of a PON meter (bit 0: the id as written, bits 1-2: 2 to 5 wavelengths, bit 3: a fallback for
// a missing or bad value), the rest is the set file. It is read with the meters' reader; what
// was read is written again with the meters' writer and read back with the same policy, which
// must give the same wavelengths with the same values to the writer's six digits. Nothing may
// crash or hang.
#include "thresholdsetfile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

using Visit = QPair<int, PonThresholds>;

QList<Visit> read(const QString &path, const ThresholdSetPolicy &policy)
{
    QList<Visit> visits;
    readThresholdSet(path, policy, [&visits](int n, const PonThresholds &values, bool) { visits.append({n, values}); });
    return visits;
}

// Values near the largest double may round up to infinity in six digits; a meter's settings
// never hold such values, so they are not compared.
bool sameToSixDigits(double a, double b)
{
    return a == b || std::fabs(b) > 1e300 || std::fabs(a - b) <= 1e-5 * std::max(std::fabs(a), std::fabs(b));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir *dir = nullptr;
    if (!dir) {
        qInstallMessageHandler(quiet);
        static QTemporaryDir folder;
        dir = &folder;
    }
    if (size < 1)
        return 0;
    ThresholdSetPolicy policy;
    policy.idAsWritten = data[0] & 1;
    policy.wavelengthCount = 2 + ((data[0] >> 1) & 3);
    if (data[0] & 8)
        policy.fallback = [](int n) { return -100.0 - n; };
    const QString path = dir->filePath(QStringLiteral("ThrsSet_fuzz.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    file.close();
    const QList<Visit> visits = read(path, policy);

    // The last visit of each wavelength is what a meter keeps; the writer numbers 1..n, so the
    // kept ones from 1 on without a gap are written again.
    QVector<PonThresholds> kept;
    for (int n = 1; n <= policy.wavelengthCount; ++n) {
        bool found = false;
        PonThresholds values;
        for (const Visit &v : visits)
            if (v.first == n) {
                values = v.second;
                found = true;
            }
        if (!found)
            break;
        kept.append(values);
    }
    const QString copy = dir->filePath(QStringLiteral("ThrsSet_copy.xml"));
    if (!writeThresholdSetFile(copy, QStringLiteral("fuzz"), QStringLiteral("copy"), kept))
        __builtin_trap();
    const QList<Visit> again = read(copy, policy);
    if (again.size() != kept.size())
        __builtin_trap();
    for (int i = 0; i < again.size(); ++i) {
        const PonThresholds &a = again.at(i).second, &b = kept.at(i);
        if (again.at(i).first != i + 1 || !sameToSixDigits(a.over, b.over) || !sameToSixDigits(a.pass, b.pass)
            || !sameToSixDigits(a.warn, b.warn))
            __builtin_trap();
    }
    return 0;
}
