// Picture import from a partner instrument over the USB-ACM link.
#include "meassystem.h"

#include "acmcomminterface.h"
#include "remotecommandparser.h"
#include "setupboolmeasstat.h"
#include "setupenum.h"
#include "setupstring.h"
#include "systemtime.h"

#include <QDebug>
#include <QTimer>

void MeasSystem::importPictureAcm()
{
    QString reply;
    if (instance->m_importPictureBusy->getValue()) {
        qDebug() << "Picture Import is still in progress";
        createCommandError(reply);
    } else {
        instance->m_importPictureError->forceSetValue(0);
        instance->m_importPictureState->forceSetValue(0);
        instance->m_importPictureBusy->forceSetValue(true);
        instance->m_importRetries = 80;
        instance->prepareImportPicture();
    }
    instance->getParser()->reply = reply;
}

void MeasSystem::prepareImportPicture()
{
    if (m_acm->isACMPortAvlb()) {
        if (!m_acm->isOpen() && !m_acm->open()) {
            m_importPictureError->forceSetValue(4);
            m_acm->close();
            m_importPictureState->forceSetValue(0);
            m_importPictureBusy->forceSetValue(false);
            return;
        }
        m_importPictureError->forceSetValue(0);
        m_importPictureState->forceSetValue(1);
        QTimer::singleShot(SystemTime::ms(250), this, &MeasSystem::doImportPicture);
        return;
    }
    if (--m_importRetries <= 0) {
        m_importPictureError->forceSetValue(3);
        m_importPictureState->forceSetValue(0);
        m_importPictureBusy->forceSetValue(false);
        return;
    }
    m_importPictureState->forceSetValue(2);
    QTimer::singleShot(SystemTime::ms(250), this, &MeasSystem::prepareImportPicture);
}

void MeasSystem::doImportPicture()
{
    if (m_devType->getValue() != 0) {
        m_importPictureError->forceSetValue(1);
        m_acm->close();
        m_importPictureState->forceSetValue(0);
    } else if (!m_acm->isOpen()) {
        m_importPictureError->forceSetValue(3);
        m_importPictureState->forceSetValue(0);
    } else {
        bool ok = false;
        const QString type = m_acm->sendCommandGetResponse(QStringLiteral(":SYSTEM:DEV:TYPE?"), true, ok);
        if (!ok) {
            m_importPictureError->forceSetValue(4);
        } else if (!type.contains(QLatin1String("Remote"))) {
            m_importPictureError->forceSetValue(2);
        } else {
            int count = 0;
            const bool imported = m_acm->importPicturesFromRemote(count);
            m_importPictureError->forceSetValue(imported ? 0 : 4);
            if (imported)
                rebuildStoredResultIndex(m_projectName->getValue());
        }
        m_acm->close();
        m_importPictureState->forceSetValue(0);
    }
    m_importPictureBusy->forceSetValue(false);
    broadcast(QStringLiteral("importPictureACMComplete"));
}

void MeasSystem::testAcmCommand()
{
    QString answer;
    if (instance->m_acm->open()) {
        bool ok = false;
        answer = instance->m_acm->sendCommandGetResponse(instance->getParser()->GetParameter(0).toString(), true, ok);
        instance->m_acm->close();
    }
    instance->getParser()->reply = answer;
}
