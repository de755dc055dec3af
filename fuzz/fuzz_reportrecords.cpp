// The GUIs' reader of stored records and their HTML report: the input is a ":STOR:RD?" reply
// as a measurement process answers it for a stored result (records "key,field,...", quoted
// labels and notes with commas and quotes in them, a file of another version, or not a reply at
// all). It is read into records by key and made into the report's table row and attachment of
// every application's report provider. Nothing may crash, and no text of the reply becomes markup
// of the page: a "<" that the input brings in reaches the page only escaped.
#include "fuzz_qt.h"
#include "reportgenerator.h"
#include "reportprovider.h"
#include "reportproviderpowermeter.h"
#include "reportproviderrazedu.h"

#include <QGuiApplication>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

const QString kMark = QStringLiteral("<fz");

void checkFragment(const QString &html)
{
    if (html.contains(kMark))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_reportrecords";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    fuzzQtSetUp("fuzz_reportrecords");
    static QObject owner;
    static const std::vector<ReportProvider *> providers{
        new ReportProviderPON(&owner), new ReportProviderBBPOW(&owner), new ReportProviderBBPOWFULL(&owner),
        new ReportProviderRAZEDU(&owner), new ReportProviderZOV(&owner)};
    // A reply that brings in "<" brings in the mark: "<fz" may then only reach the page escaped.
    QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    reply.replace(QLatin1Char('<'), kMark);
    const QMap<QString, QString> records = ReportGenerator::recordMap(reply);
    // Each record by its key: the key alone or followed by its fields (an empty record, between
    // two separators or after the last one, has the empty key).
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (it.value() != it.key() && !it.value().startsWith(it.key() + QLatin1Char(',')))
            __builtin_trap();
    }
    const auto ids = ReportGenerator::splitStorageName(records.value(QStringLiteral("/STOR_NAME"), QStringLiteral("a.b")));
    for (std::size_t i = 0; i < providers.size(); ++i) {
        ReportProvider *provider = providers[i];
        checkFragment(provider->getStorageEntry(ids.first, ids.second, records, QStringLiteral("DD.MM.YYYY"), true));
        // (the microscopes' attachments carry pictures that come from the measurement process)
        if (i < 3)
            checkFragment(provider->getAttachmentEntry(ids.first, ids.second, records));
        provider->clearPictures();
    }
    return 0;
}
