#include "revo1testsetups.h"

TestSetupVocabulary revo1TestSetupVocabulary()
{
    TestSetupVocabulary vocabulary = TestSetupVocabulary::tier1();
    const QString grade = QStringLiteral("ReferenceConnectorGrade");
    vocabulary.multimodeDefaults.insert(grade, QStringLiteral("Standard"));
    vocabulary.singleModeDefaults.insert(grade, QStringLiteral("Standard"));
    for (auto &entry : vocabulary.ranges) {
        if (entry.first != QLatin1String("Standard"))
            continue;
        const int after = entry.second.values.indexOf(QVariant(QStringLiteral("TIA-568.3-D")));
        entry.second.values.insert(after + 1, QStringLiteral("TIA-568.3-D-1"));
    }
    RangeEntry grades;
    grades.valueType = QMetaType::QString;
    grades.values = {QStringLiteral("Standard"), QStringLiteral("Reference")};
    vocabulary.ranges.append(qMakePair(grade, grades));
    return vocabulary;
}
