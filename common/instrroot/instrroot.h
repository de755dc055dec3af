#ifndef INSTRROOT_H
#define INSTRROOT_H

#include <string>

#ifdef QT_CORE_LIB
#include <QString>
#endif

// Every absolute path of the instrument (/norv/..., /var/log, /dev, /sys, /media, ...) is
// resolved against the instrument root, a directory taken from the environment variable
// INSTR_ROOT. Unset or empty, the root is "/" and paths stay as they are (the real instrument).
namespace InstrumentRoot {

// Name of the environment variable that holds the root directory.
constexpr const char *EnvironmentVariable = "INSTR_ROOT";

// The root directory, without a trailing slash ("" when the root is "/").
std::string root();
// The same without a copy: one string per thread, worked out again only when the variable's
// value changes.
const std::string &currentRoot();

// Resolves an instrument path. An absolute path is cleaned lexically ("." and ".." parts,
// repeated slashes) so that it cannot leave the root, then put below the root. A path that
// already lies below the root is cleaned the same way and kept below it; relative paths are
// returned unchanged.
std::string resolve(const std::string &instrumentPath);

#ifdef QT_CORE_LIB
inline QString path(const QString &instrumentPath)
{
    return QString::fromStdString(resolve(instrumentPath.toStdString()));
}
#endif

} // namespace InstrumentRoot

#endif
