#include "measapp.h"

QString MeasApp::theSoftwareVersion = QStringLiteral("---");
QDateTime MeasApp::measTimestamp = QDateTime::currentDateTime();

MeasApp::MeasApp(QObject *parent)
    : QObject(parent)
{
}

MeasApp::~MeasApp() = default;
