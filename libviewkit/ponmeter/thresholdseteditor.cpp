#include "thresholdseteditor.h"

#include "ponmeteractioncontainer.h"
#include "ponmetersetupcontainer.h"

namespace {
const QString done = QStringLiteral("done");
const QString failed = QStringLiteral("failed");
const QString defaultSet = QStringLiteral("default");
}

ThresholdSetEditor::ThresholdSetEditor(PonMeterSetupContainer *setup, PonMeterActionContainer *actions,
                                       QObject *parent)
    : QObject(parent)
    , m_setup(setup)
    , m_actions(actions)
{
}

bool ThresholdSetEditor::exists(const QString &name) const
{
    for (QObject *entry : m_setup->thrsSelectionModel()) {
        if (entry->property("selectionName").toString() == name)
            return true;
    }
    return false;
}

QString ThresholdSetEditor::saveAs(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("ignored");
    if (exists(name))
        return QStringLiteral("exists");
    if (!m_actions)
        return failed;
    m_actions->SaveThrs(m_setup->thresholdSetName());
    // A name the process refuses, or takes without listing the set, is not made the active set:
    // the view says so.
    if (!m_actions->SaveThrs(name) || !m_setup->thrsNames().contains(name) || !m_setup->selectThresholdSet(name))
        return failed;
    return done;
}

QString ThresholdSetEditor::select(const QString &name)
{
    const bool saved = m_actions && m_actions->SaveThrs(m_setup->thresholdSetName());
    if (!m_setup->selectThresholdSet(name))
        return failed;
    return saved ? done : QStringLiteral("unsaved");
}

QString ThresholdSetEditor::deleteActive()
{
    const QString name = m_setup->thresholdSetName();
    if (!m_actions || !m_actions->DeleteThrs(name))
        return failed;
    return name == defaultSet ? QStringLiteral("reset") : done;
}

QString ThresholdSetEditor::saveActive()
{
    return m_actions && m_actions->SaveThrs(m_setup->thresholdSetName()) ? done : failed;
}
