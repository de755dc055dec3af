#include "profilereader.h"

#include "cfilterqdebug.h"
#include "instrroot.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>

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
    const QString call = QStringLiteral("ProfileReader::readProfile(%1):").arg(fileName);
    if (!info.exists()) {
        qDebug().noquote() << call << "Profile doesn't exist.";
        return false;
    }
    QFile file(path);
    if (!info.isFile() || info.size() > MaxFileSize || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << call << "Unable to open profile.";
        return false;
    }
    if (file.read(4) != QByteArrayLiteral("inpr")) {
        qDebug().noquote() << call << "Bad magic number!";
        return false;
    }
    QDataStream stream(&file);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream >> m_version;
    file.close();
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
        if (CFilterQDebug::flag(30))
            qDebug().noquote() << "Flag30:" << call << "Version =" << m_version << "| FiberKind =" << m_fiberKind << "| Name =" << m_name;
        return true;
    } catch (...) {
        return false;
    }
}
