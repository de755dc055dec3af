#ifndef THRSEVALRESULTCONTAINER_H
#define THRSEVALRESULTCONTAINER_H

#include "resultcontainer.h"

#include <QString>

// A result container whose views show the pass/fail evaluation of wavelength positions 1 to 4
// (thrsEvalWlen<n>): each read asks the program's thrsEval() for position 0 .. 3. The views
// poll the texts; the change signals are never emitted.
class VIEWKIT_EXPORT ThrsEvalResultContainer : public ResultContainer
{
    Q_OBJECT
    Q_PROPERTY(QString thrsEvalWlen1 READ thrsEvalWlen1 NOTIFY thrsEvalWlen1Changed)
    Q_PROPERTY(QString thrsEvalWlen2 READ thrsEvalWlen2 NOTIFY thrsEvalWlen2Changed)
    Q_PROPERTY(QString thrsEvalWlen3 READ thrsEvalWlen3 NOTIFY thrsEvalWlen3Changed)
    Q_PROPERTY(QString thrsEvalWlen4 READ thrsEvalWlen4 NOTIFY thrsEvalWlen4Changed)

public:
    explicit ThrsEvalResultContainer(SetupContainer *setup);
    ~ThrsEvalResultContainer() override;

    // The evaluation text of position 0 .. 3.
    virtual QString thrsEval(int position) = 0;

    QString thrsEvalWlen1() { return thrsEval(0); }
    QString thrsEvalWlen2() { return thrsEval(1); }
    QString thrsEvalWlen3() { return thrsEval(2); }
    QString thrsEvalWlen4() { return thrsEval(3); }

signals:
    void thrsEvalWlen1Changed();
    void thrsEvalWlen2Changed();
    void thrsEvalWlen3Changed();
    void thrsEvalWlen4Changed();
};

#endif
