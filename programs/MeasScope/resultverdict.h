#ifndef RESULTVERDICT_H
#define RESULTVERDICT_H

#include "resultbool.h"

// A pass flag of a test (the whole test or one zone): while it holds no verdict (invalid: no
// test yet, or a zone the inspection did not look into) its text is "--", as the table, the
// report and the stored file show it, never "FALSE".
class ResultVerdict : public ResultBool
{
    Q_OBJECT

public:
    explicit ResultVerdict(const QString &name);

protected:
    QString recordText(Record record) override;
};

#endif
