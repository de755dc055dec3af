#include "demogenerator.h"

#include "resultbool.h"
#include "resultcomponent.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "resultenum.h"
#include "resultint.h"
#include "resultintarray.h"
#include "resultvararray.h"

#include <QDebug>
#include <QFile>
#include <QVector>
#include <QXmlStreamReader>

DemoGenerator::DemoGenerator(QString demoFilePath)
    : QObject(nullptr)
    , m_demoFilePath(demoFilePath)
{
}

void DemoGenerator::initialize()
{
    QFile file(m_demoFilePath);
    if (!file.exists()) {
        qDebug() << "DemoGenerator: No demo file " << m_demoFilePath << " available!";
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "DemoGenerator: Error in demo file " << m_demoFilePath;
        return;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("result"))
            parseResult(reader);
    }
    if (reader.hasError())
        qDebug() << "DemoGenerator: Error in demo file " << m_demoFilePath;
    file.close();
}

void DemoGenerator::parseResult(QXmlStreamReader &reader)
{
    const QString id = reader.attributes().value(QStringLiteral("id")).toString();
    QStringList values;
    reader.readNext();
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("values")) {
        while (!(reader.isEndElement() && reader.name() == QLatin1String("values")) && !reader.atEnd()
               && !reader.hasError()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("value"))
                values << reader.readElementText();
        }
    }
    if (!id.isEmpty() && !values.isEmpty())
        addResultItem(id, values);
    else
        qDebug() << "DemoGenerator: Parse result error in file " << m_demoFilePath;
}

void DemoGenerator::addResultItem(QString id, QStringList values)
{
    if (ResultComponentManager::getInstance()->getResultItemPtr(id))
        m_demoValues.insert(id, values);
    else
        qDebug() << "No enty available for result id: " << id;
}

void DemoGenerator::updateDemoResults()
{
    for (auto it = m_demoValues.cbegin(); it != m_demoValues.cend(); ++it) {
        const QString &path = it.key();
        ResultComponent *component = ResultComponentManager::getInstance()->getResultItemPtr(path);
        if (!component)
            continue;
        const QStringList &sequence = it.value();
        const QString text = sequence.at(int(m_tickCount % quint32(sequence.size())));
        const QString kind = component->getType();
        bool ok = false;

        if (kind == QLatin1String("Bool")) {
            static_cast<ResultBool *>(component)->setValue(text == QLatin1String("true"));
        } else if (kind == QLatin1String("Enum")) {
            const int v = text.toInt(&ok, 10);
            if (ok)
                static_cast<ResultEnum *>(component)->setValue(v);
        } else if (kind == QLatin1String("Int")) {
            const int v = text.toInt(&ok, 10);
            if (ok)
                static_cast<ResultInt *>(component)->setValue(v);
        } else if (kind == QLatin1String("Double")) {
            const double v = text.toDouble(&ok);
            if (ok)
                static_cast<ResultDouble *>(component)->setValue(v);
        } else if (kind == QLatin1String("IntArray")) {
            auto *array = static_cast<ResultIntArray *>(component);
            const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
            bool set = false;
            if (parts.size() != array->size()) {
                qDebug() << "DemoGenerator: XML file parameter size mismatch for " << path;
            } else {
                QVector<int> numbers;
                for (const QString &part : parts) {
                    const int v = part.toInt(&ok, 10);
                    if (ok)
                        numbers << v;
                }
                set = array->setValues(numbers);
            }
            array->terminateWrite();
            if (!set)
                qDebug() << "DemoGenerator: Setting values for IntArray " << path << " failed!";
        } else if (kind == QLatin1String("VarArray")) {
            auto *array = static_cast<ResultVarArray *>(component);
            const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (parts.size() != array->size()) {
                qDebug() << "DemoGenerator: XML file parameter size mismatch for " << path;
                continue;
            }
            const QVariant first = array->getValue(0);
            QVector<QVariant> numbers;
            for (const QString &part : parts) {
                switch (first.type()) {
                case QVariant::Double: {
                    const double v = part.toDouble(&ok);
                    if (ok)
                        numbers << v;
                    break;
                }
                case QVariant::Int: {
                    const int v = part.toInt(&ok, 10);
                    if (ok)
                        numbers << v;
                    break;
                }
                default:
                    qDebug() << "Demo Genarator is unable to convert variant type: " << first.typeName();
                    break;
                }
            }
            if (!array->setValues(numbers))
                qDebug() << "DemoGenerator: Setting values for VarArray " << path << " failed!";
        } else {
            qDebug() << "DemoGenerator: Unknown result type!";
        }
    }
    ++m_tickCount;
}
