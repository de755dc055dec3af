#include "sequenceindicator.h"

#include <QPainter>

#include <cmath>
#include <QPen>

Step::Step(QObject *parent)
    : QObject(parent)
{
}

void Step::setDescription(const QString &v)
{
    if (v == m_description)
        return;
    m_description = v;
    emit descriptionChanged();
}

void Step::setName(const QString &v)
{
    if (v == m_name)
        return;
    m_name = v;
    emit nameChanged();
}

void Step::setIsCurrentStep(bool v)
{
    if (v == m_isCurrentStep)
        return;
    m_isCurrentStep = v;
    emit isCurrentStepChanged();
}

void Step::setState(StepState v)
{
    if (v == m_state)
        return;
    m_state = v;
    emit stateChanged();
}

void Step::setResult(StepResult v)
{
    if (v == m_result)
        return;
    m_result = v;
    if (v != ResultUnset)
        setState(StateDone);
    emit resultChanged();
}

Sequence::Sequence(QObject *parent)
    : QObject(parent)
{
    reset();
}

QQmlListProperty<Step> Sequence::steps()
{
    return QQmlListProperty<Step>(this, nullptr, &Sequence::appendStep, &Sequence::stepCount, &Sequence::stepAt,
                                  &Sequence::clearSteps);
}

void Sequence::appendStep(QQmlListProperty<Step> *list, Step *step)
{
    Sequence *sequence = qobject_cast<Sequence *>(list->object);
    if (!sequence || !step)
        return;
    step->setParent(sequence);
    sequence->m_steps.append(step);
    connect(step, &Step::resultChanged, sequence, &Sequence::stepResultChanged);
    connect(step, &Step::stateChanged, sequence, &Sequence::stepStateChanged);
    emit sequence->stepsChanged();
    emit sequence->stepCountChanged();
}

int Sequence::stepCount(QQmlListProperty<Step> *list)
{
    Sequence *sequence = qobject_cast<Sequence *>(list->object);
    return sequence ? sequence->m_steps.size() : 0;
}

Step *Sequence::stepAt(QQmlListProperty<Step> *list, int index)
{
    Sequence *sequence = qobject_cast<Sequence *>(list->object);
    return sequence ? sequence->m_steps.value(index, nullptr) : nullptr;
}

void Sequence::clearSteps(QQmlListProperty<Step> *list)
{
    Sequence *sequence = qobject_cast<Sequence *>(list->object);
    if (!sequence)
        return;
    for (Step *step : qAsConst(sequence->m_steps)) {
        disconnect(step, &Step::resultChanged, sequence, &Sequence::stepResultChanged);
        disconnect(step, &Step::stateChanged, sequence, &Sequence::stepStateChanged);
    }
    sequence->m_steps.clear();
    emit sequence->stepsChanged();
    emit sequence->stepCountChanged();
}

void Sequence::setCurrentStepNumber(int value)
{
    if (value < 0 || value >= m_steps.size())
        return;
    // Only one step is marked current: the previous one loses its mark.
    for (Step *step : qAsConst(m_steps))
        if (step != m_steps.at(value))
            step->setIsCurrentStep(false);
    m_currentStepNumber = value;
    m_currentStep = m_steps.at(value);
    m_currentStep->setIsCurrentStep(true);
    emit currentStepChanged();
    emit currentStepNumberChanged();
}

void Sequence::setResultUpToCurrent(int stepNumber, Step::StepResult result)
{
    if (stepNumber < 0 || stepNumber > m_currentStepNumber || stepNumber >= m_steps.size())
        return;
    m_steps.at(stepNumber)->setResult(result);
}

void Sequence::setStepResultOk(int stepNumber)
{
    setResultUpToCurrent(stepNumber, Step::ResultOk);
}

void Sequence::setStepResultWarning(int stepNumber)
{
    setResultUpToCurrent(stepNumber, Step::ResultWarning);
}

void Sequence::setStepResultError(int stepNumber)
{
    setResultUpToCurrent(stepNumber, Step::ResultError);
}

void Sequence::unsetStepResult(int stepNumber)
{
    if (stepNumber < 0 || stepNumber >= m_steps.size())
        return;
    m_steps.at(stepNumber)->setResult(Step::ResultUnset);
}

void Sequence::reset()
{
    m_currentStep = nullptr;
    m_currentStepNumber = -1;
    emit currentStepChanged();
    emit currentStepNumberChanged();
    for (Step *step : qAsConst(m_steps)) {
        step->setIsCurrentStep(false);
        step->setState(Step::StateUndone);
        step->setResult(Step::ResultUnset);
    }
}

SequenceIndicator::SequenceIndicator(QQuickItem *parent)
    : AbstractUiItem(parent)
{
    setFlag(ItemHasContents, true);
}

void SequenceIndicator::setIcon(QString &path, QImage &image, const QString &v)
{
    path = v;
    if (v.isEmpty()) {
        image = QImage();
    } else {
        QString file = v;
        file.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"));
        image = QImage(file);
    }
    updateComponent();
}

#define INDICATOR_ICON(setter, path, image, signal) \
    void SequenceIndicator::setter(const QString &v) \
    { \
        if (v == path) \
            return; \
        setIcon(path, image, v); \
        emit signal(); \
    }
INDICATOR_ICON(setIconCurrent, m_iconCurrent, m_imageCurrent, iconCurrentChanged)
INDICATOR_ICON(setIconDoneError, m_iconDoneError, m_imageDoneError, iconDoneErrorChanged)
INDICATOR_ICON(setIconDoneOk, m_iconDoneOk, m_imageDoneOk, iconDoneOkChanged)
INDICATOR_ICON(setIconDoneWarning, m_iconDoneWarning, m_imageDoneWarning, iconDoneWarningChanged)
INDICATOR_ICON(setIconUndone, m_iconUndone, m_imageUndone, iconUndoneChanged)
#undef INDICATOR_ICON

void SequenceIndicator::setLineColorDone(const QColor &v)
{
    if (v == m_lineColorDone)
        return;
    m_lineColorDone = v;
    emit lineColorDoneChanged();
}

void SequenceIndicator::setSequence(Sequence *sequence)
{
    if (sequence == m_sequence)
        return;
    if (m_sequence)
        disconnect(m_sequence, nullptr, this, nullptr);
    m_sequence = sequence;
    if (m_sequence) {
        connect(m_sequence, &Sequence::currentStepNumberChanged, this, &SequenceIndicator::onSequenceCurrentStepNumberChanged);
        connect(m_sequence, &Sequence::stepResultChanged, this, &SequenceIndicator::onSequenceStepResultChanged);
        connect(m_sequence, &Sequence::stepStateChanged, this, &SequenceIndicator::onSequenceStepStateChanged);
    }
    updateComponent();
    emit sequenceChanged();
}

void SequenceIndicator::onSequenceCurrentStepNumberChanged()
{
    updateComponent();
}

void SequenceIndicator::onSequenceStepResultChanged()
{
    updateComponent();
}

void SequenceIndicator::onSequenceStepStateChanged()
{
    updateComponent();
}

void SequenceIndicator::componentComplete()
{
    AbstractUiItem::componentComplete();
    updateComponent();
}

void SequenceIndicator::updateComponent()
{
    m_maxImageWidth = 0;
    m_maxImageHeight = 0;
    for (const QImage *image : {&m_imageCurrent, &m_imageDoneError, &m_imageDoneOk, &m_imageDoneWarning, &m_imageUndone}) {
        if (image->isNull())
            continue;
        m_maxImageWidth = qMax(m_maxImageWidth, image->width());
        m_maxImageHeight = qMax(m_maxImageHeight, image->height());
    }
    updateSequenceItems();
    updateImplicitSize();
    update(QRect(0, 0, int(width()), int(height())));
}

void SequenceIndicator::updateSequenceItems()
{
    m_images.clear();
    m_centres.clear();
    if (!m_sequence)
        return;
    const QList<Step *> steps = m_sequence->items();
    int x = m_maxImageWidth / 2;
    for (int i = 0; i < steps.size(); ++i) {
        const Step *step = steps.at(i);
        QImage image;
        if (step->state() == Step::StateUndone) {
            image = step->isCurrentStep() ? m_imageCurrent : m_imageUndone;
        } else {
            switch (step->result()) {
            case Step::ResultOk:
                image = m_imageDoneOk;
                break;
            case Step::ResultWarning:
                image = m_imageDoneWarning;
                break;
            case Step::ResultError:
                image = m_imageDoneError;
                break;
            case Step::ResultUnset:
                break;
            }
        }
        m_images.append(image);
        if (i > 0)
            x += stepSpacing + 1;
        m_centres.append(x);
    }
}

void SequenceIndicator::updateImplicitSize()
{
    const int n = m_sequence ? m_sequence->items().size() : 0;
    const qreal height = n > 0 ? m_maxImageHeight : 0;
    const qreal width = n > 0 ? 1 + (n - 1) * (stepSpacing + 1) + m_maxImageWidth : 0;
    // QQuickItem announces implicit size changes itself.
    setImplicitSize(width, height);
}

void SequenceIndicator::paint(QPainter *painter)
{
    if (m_images.size() != m_centres.size())
        return;
    painter->setPen(QPen(m_lineColorDone, 1, Qt::SolidLine));
    const int y = int(std::floor(height() * 0.5));
    for (int i = 0; i < m_images.size(); ++i) {
        const QImage &image = m_images.at(i);
        painter->drawImage(QPoint(m_centres.at(i) - image.width() / 2, y - image.height() / 2), image);
    }
    for (int i = 1; i < m_images.size(); ++i) {
        const int from = m_centres.at(i - 1) + m_images.at(i - 1).width() / 2 + 1 + lineGap;
        const int to = m_centres.at(i) - m_images.at(i).width() / 2 - lineGap;
        painter->drawLine(from, y, to, y);
    }
}
