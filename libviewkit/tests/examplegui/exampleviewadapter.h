#ifndef EXAMPLEVIEWADAPTER_H
#define EXAMPLEVIEWADAPTER_H

#include "viewadapter.h"

class DoubleValue;
class DoubleValueFormatter;
class ResultDoubleInterface;
class SetupMapMapItemInterface;
class SetupStringInterface;
class StringValue;

// The view adapter of the example GUI program: the example measurement process's storage note
// as a typed value, one GUI preference ("exampleLevel") as a map-bound value and its power result
// as formatted text.
class ExampleViewAdapter : public ViewAdapter
{
    Q_OBJECT
    Q_PROPERTY(StringValue *note READ note CONSTANT)
    Q_PROPERTY(DoubleValue *level READ level CONSTANT)

public:
    explicit ExampleViewAdapter(const QString &service);
    ~ExampleViewAdapter() override;

    StringValue *note() const { return m_note; }
    DoubleValue *level() const { return m_level; }
    // The power result, formatted, or its status text.
    Q_INVOKABLE QString powerText();

    QStringList hookCalls;

protected:
    void initializeMeasAppData() override;
    void initGuiPreferences() override;
    void prepareMeasAppReady() override;

private:
    SetupStringInterface *m_noteInterface;
    SetupMapMapItemInterface *m_settUi;
    ResultDoubleInterface *m_power;
    StringValue *m_note;
    DoubleValue *m_level;
    DoubleValueFormatter *m_powerFormatter;
};

#endif
