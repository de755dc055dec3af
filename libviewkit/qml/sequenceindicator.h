#ifndef SEQUENCEINDICATOR_H
#define SEQUENCEINDICATOR_H

#include "abstractuiitem.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQmlListProperty>

// One step of a guided procedure.
class VIEWKIT_EXPORT Step : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool isCurrentStep READ isCurrentStep NOTIFY isCurrentStepChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(StepResult result READ result NOTIFY resultChanged)
    Q_PROPERTY(StepState state READ state NOTIFY stateChanged)

public:
    enum StepResult { ResultUnset = 0, ResultOk = 1, ResultWarning = 2, ResultError = 3 };
    Q_ENUM(StepResult)
    enum StepState { StateUndone = 0, StateDone = 1 };
    Q_ENUM(StepState)

    explicit Step(QObject *parent = nullptr);

    QString description() const { return m_description; }
    void setDescription(const QString &v);
    bool isCurrentStep() const { return m_isCurrentStep; }
    void setIsCurrentStep(bool v);
    QString name() const { return m_name; }
    void setName(const QString &v);
    StepResult result() const { return m_result; }
    // Any result but unset also marks the step done.
    void setResult(StepResult v);
    StepState state() const { return m_state; }
    void setState(StepState v);

signals:
    void descriptionChanged();
    void isCurrentStepChanged();
    void nameChanged();
    void resultChanged();
    void stateChanged();

private:
    QString m_description = QLatin1String("");
    bool m_isCurrentStep = false;
    QString m_name = QLatin1String("");
    StepResult m_result = ResultUnset;
    StepState m_state = StateUndone;
};

// A guided procedure: its steps in order and the current one.
class VIEWKIT_EXPORT Sequence : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "steps")
    Q_PROPERTY(Step *currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(int currentStepNumber READ currentStepNumber NOTIFY currentStepNumberChanged)
    Q_PROPERTY(int stepCount READ stepCountValue NOTIFY stepCountChanged)
    Q_PROPERTY(QQmlListProperty<Step> steps READ steps NOTIFY stepsChanged)

public:
    explicit Sequence(QObject *parent = nullptr);

    Step *currentStep() const { return m_currentStep; }
    int currentStepNumber() const { return m_currentStepNumber; }
    int stepCountValue() const { return m_steps.size(); }
    QQmlListProperty<Step> steps();
    QList<Step *> items() const { return m_steps; }

    Q_INVOKABLE void setCurrentStepNumber(int value);
    Q_INVOKABLE void setStepResultOk(int stepNumber);
    Q_INVOKABLE void setStepResultWarning(int stepNumber);
    Q_INVOKABLE void setStepResultError(int stepNumber);
    Q_INVOKABLE void unsetStepResult(int stepNumber);
    Q_INVOKABLE void reset();

    static void appendStep(QQmlListProperty<Step> *list, Step *step);
    static int stepCount(QQmlListProperty<Step> *list);
    static Step *stepAt(QQmlListProperty<Step> *list, int index);
    static void clearSteps(QQmlListProperty<Step> *list);

signals:
    void currentStepChanged();
    void currentStepNumberChanged();
    void stepCountChanged();
    void stepsChanged();
    void stepResultChanged();
    void stepStateChanged();

private:
    void setResultUpToCurrent(int stepNumber, Step::StepResult result);

    Step *m_currentStep = nullptr;
    int m_currentStepNumber = -1;
    QList<Step *> m_steps;
};

// Draws a sequence as a row of state icons joined by lines.
class VIEWKIT_EXPORT SequenceIndicator : public AbstractUiItem
{
    Q_OBJECT
    Q_PROPERTY(QString iconCurrent READ iconCurrent WRITE setIconCurrent NOTIFY iconCurrentChanged)
    Q_PROPERTY(QString iconDoneError READ iconDoneError WRITE setIconDoneError NOTIFY iconDoneErrorChanged)
    Q_PROPERTY(QString iconDoneOk READ iconDoneOk WRITE setIconDoneOk NOTIFY iconDoneOkChanged)
    Q_PROPERTY(QString iconDoneWarning READ iconDoneWarning WRITE setIconDoneWarning NOTIFY iconDoneWarningChanged)
    Q_PROPERTY(QString iconUndone READ iconUndone WRITE setIconUndone NOTIFY iconUndoneChanged)
    Q_PROPERTY(QColor lineColorDone READ lineColorDone WRITE setLineColorDone NOTIFY lineColorDoneChanged)
    Q_PROPERTY(Sequence *sequence READ sequence WRITE setSequence NOTIFY sequenceChanged)

public:
    explicit SequenceIndicator(QQuickItem *parent = nullptr);

    QString iconCurrent() const { return m_iconCurrent; }
    void setIconCurrent(const QString &v);
    QString iconDoneError() const { return m_iconDoneError; }
    void setIconDoneError(const QString &v);
    QString iconDoneOk() const { return m_iconDoneOk; }
    void setIconDoneOk(const QString &v);
    QString iconDoneWarning() const { return m_iconDoneWarning; }
    void setIconDoneWarning(const QString &v);
    QString iconUndone() const { return m_iconUndone; }
    void setIconUndone(const QString &v);
    QColor lineColorDone() const { return m_lineColorDone; }
    void setLineColorDone(const QColor &v);
    Sequence *sequence() const { return m_sequence; }
    void setSequence(Sequence *sequence);

    // The x centre of each step (for tests and views).
    QList<int> stepCentres() const { return m_centres; }

    void paint(QPainter *painter) override;

signals:
    void iconCurrentChanged();
    void iconDoneErrorChanged();
    void iconDoneOkChanged();
    void iconDoneWarningChanged();
    void iconUndoneChanged();
    void lineColorDoneChanged();
    void sequenceChanged();

protected:
    void componentComplete() override;

private slots:
    void onSequenceCurrentStepNumberChanged();
    void onSequenceStepResultChanged();
    void onSequenceStepStateChanged();

private:
    void setIcon(QString &path, QImage &image, const QString &v);
    void updateComponent();
    void updateSequenceItems();
    void updateImplicitSize();

    QString m_iconCurrent = QLatin1String("");
    QString m_iconDoneError = QLatin1String("");
    QString m_iconDoneOk = QLatin1String("");
    QString m_iconDoneWarning = QLatin1String("");
    QString m_iconUndone = QLatin1String("");
    QImage m_imageCurrent;
    QImage m_imageDoneError;
    QImage m_imageDoneOk;
    QImage m_imageDoneWarning;
    QImage m_imageUndone;
    QColor m_lineColorDone;
    QPointer<Sequence> m_sequence;
    QList<QImage> m_images;
    QList<int> m_centres;
    int m_maxImageWidth = 0;
    int m_maxImageHeight = 0;
    static const int stepSpacing = 32;
    static const int lineGap = 2;
};

#endif
