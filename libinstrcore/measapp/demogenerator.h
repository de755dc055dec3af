#ifndef DEMOGENERATOR_H
#define DEMOGENERATOR_H

#include "instrcore_export.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

// Shows plausible results without hardware: reads a demo file that lists, per result
// component, a sequence of values, and on every updateDemoResults() writes the next value of
// every sequence into its component. The sequences repeat endlessly, each with its own length.
//
// Demo file: any XML document; every element named "result" with the attribute "id" (the
// result's path) followed by a "values" element whose "value" elements hold the texts:
//   <demo>
//     <result id="/POW_DBM">
//       <values><value>-10.5</value><value>-11.0</value></values>
//     </result>
//   </demo>
class INSTRCORE_EXPORT DemoGenerator : public QObject
{
    Q_OBJECT

public:
    explicit DemoGenerator(QString demoFilePath);

    // Reads the demo file; sequences of results that the process does not have are dropped.
    virtual void initialize();
    // Writes the next value of every sequence into its result component.
    void updateDemoResults();
    void parseResult(QXmlStreamReader &reader);
    void addResultItem(QString id, QStringList values);

    quint32 tickCount() const { return m_tickCount; }

private:
    QString m_demoFilePath;
    quint32 m_tickCount = 0;
    QHash<QString, QStringList> m_demoValues;
};

#endif
