// Shared harness of the targets that feed a meter's head readings through the meter's process
// object (fuzz_ponreadings, fuzz_bbpowreadings, fuzz_fivechannelreadings, fuzz_ponplusreadings):
// the private instrument root with its factory-data, device and temporary folders, the head's
// kernel-driver node as a plain file, the components by path, and the rule every level keeps.
#pragma once

#include "fuzz_qt.h"
#include "resultcomponent.h"
#include "resultcomponentmanager.h"
#include "resultdouble.h"
#include "setupcomponentmanager.h"

#include <cmath>
#include <type_traits>

// The target's instrument root (INSTR_ROOT) with norv/calibfs, dev and var/tmp, and, when
// `node` is given, that file below dev: the head's driver node, which the target's own
// DeviceNode::ioctl answers.
inline QTemporaryDir &fuzzMeterRoot(const char *name, const char *node = nullptr)
{
    fuzzQtSetUp(name);
    static QTemporaryDir root;
    if (!root.isValid() || !QDir().mkpath(root.filePath(QStringLiteral("norv/calibfs")))
        || !QDir().mkpath(root.filePath(QStringLiteral("dev"))) || !QDir().mkpath(root.filePath(QStringLiteral("var/tmp"))))
        __builtin_trap();
    qputenv("INSTR_ROOT", root.path().toLocal8Bit());
    if (node) {
        QFile file(root.filePath(QStringLiteral("dev/") + QLatin1String(node)));
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
    }
    return root;
}

template<typename T> T *fuzzComponent(const QString &path)
{
    if constexpr (std::is_base_of<ResultComponent, T>::value)
        return dynamic_cast<T *>(ResultComponentManager::getInstance()->getResultItemPtr(path));
    else
        return dynamic_cast<T *>(SetupComponentManager::getInstance()->getSetupItemPtr(path));
}

// A level is never NaN, and one shown in range is a finite number.
inline void fuzzCheckLevel(const ResultDouble *level)
{
    const double value = const_cast<ResultDouble *>(level)->getValue();
    if (std::isnan(value))
        __builtin_trap();
    if (const_cast<ResultDouble *>(level)->getStatus() == ResultComponent::IN_RANGE && !std::isfinite(value))
        __builtin_trap();
}
