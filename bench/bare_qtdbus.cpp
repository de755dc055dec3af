// The smallest QtDBus program of the instrument's shape: registers a service and one object
// whose getMeasApplicationStatus answers "Running". bench_meassystem_startup.sh times it beside
// the system process.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>

class Status : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norv.wyx.MeasApplInterface")

public slots:
    QString getMeasApplicationStatus() { return QStringLiteral("Running"); }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Status status;
    QDBusConnection::sessionBus().registerObject(QStringLiteral("/MEAS_APPL_OBJ"), &status,
                                                 QDBusConnection::ExportAllSlots);
    QDBusConnection::sessionBus().registerService(QStringLiteral("com.norv.wyx.app.bare"));
    return app.exec();
}

#include "bare_qtdbus.moc"
