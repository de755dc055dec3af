#include "setupthresholdmanagerinterface.h"

#include <QDBusMessage>
#include <QMetaMethod>

SetupThresholdManagerInterface::SetupThresholdManagerInterface(const QString &service,
                                                               const QString &path,
                                                               const QDBusConnection &connection,
                                                               QObject *parent)
    : QDBusAbstractInterface(service, path, MEAS_APPL_INTERFACE, connection, parent)
{
}

SetupThresholdManagerInterface::~SetupThresholdManagerInterface() = default;

void SetupThresholdManagerInterface::connectNotify(const QMetaMethod &signal)
{
    static const QMetaMethod plainChange =
        QMetaMethod::fromSignal(QOverload<>::of(&SetupThresholdManagerInterface::setupChanged));
    if (signal != plainChange) {
        QDBusAbstractInterface::connectNotify(signal);
        return;
    }
    // The bus library would relay both forms of the bus signal into the one without arguments.
    if (!m_plainChangeSubscribed) {
        m_plainChangeSubscribed = connection().connect(
            service(), path(), interface(), QStringLiteral("setupChanged"), this,
            SLOT(relayPlainSetupChanged(QDBusMessage)));
    }
}

void SetupThresholdManagerInterface::relayPlainSetupChanged(const QDBusMessage &message)
{
    if (message.signature().isEmpty())
        emit setupChanged();
}
