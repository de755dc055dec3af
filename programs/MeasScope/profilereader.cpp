#include "profilereader.h"

#include "instrroot.h"

#include <QFileInfo>

#include "profiles/endfaceprofile.h"
#include "runtime/bstr.h"
#include "runtime/filestream.h"

ProfileReader::ProfileReader(const QString &dir)
    : m_dir(dir)
{
}

bool ProfileReader::readProfile(const QString &fileName)
{
    const QString path = InstrumentRoot::path(m_dir + fileName);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0 || info.size() > MaxFileSize)
        return false;
    try {
        InterfacePtr<IPersistStreamInit, &IID_IPersistStreamInit> persist(CLSID_InspectionProfile);
        const QByteArray local = path.toLocal8Bit();
        InterfacePtr<IStream, &IID_IStream> stream(static_cast<IStream *>(CFileStream::CreateInputStream(local.constData())));
        if (!persist || !stream || persist->Load(stream) != S_OK)
            return false;
        InterfacePtr<IInspectionProfile, &IID_IInspectionProfile> profile(persist);
        if (!profile)
            return false;
        BSTR name = nullptr;
        int32_t kind = -1;
        if (profile->get_Name(&name) != S_OK || profile->get_FiberKind(&kind) != S_OK) {
            SysFreeString(name);
            return false;
        }
        m_name = name ? QString::fromStdString(*name) : QString();
        SysFreeString(name);
        m_fiberKind = kind;
        return true;
    } catch (...) {
        return false;
    }
}
