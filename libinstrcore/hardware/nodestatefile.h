#ifndef NODESTATEFILE_H
#define NODESTATEFILE_H

#include "instrcore_export.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>

#include <sys/types.h>

class DeviceNode;

// The file a simulated driver shares beside its node ("<node>.state"), mapped read-only. The
// simulator makes it afresh each run (a new file moved in place) and removes it at its end; map()
// maps the one in place now (again when another has taken its place) and gives nothing when there
// is none or the node is not a simulated one. The layout, and whether its writer still runs, is
// the caller's. A mapped file that still has its name is used again without looking the name up
// (one fstat of the file kept open); only once it was replaced or removed is the name looked up.
class INSTRCORE_EXPORT NodeStateFile
{
public:
    explicit NodeStateFile(std::size_t size) : m_size(size) {}
    ~NodeStateFile();
    NodeStateFile(const NodeStateFile &) = delete;
    NodeStateFile &operator=(const NodeStateFile &) = delete;

    const void *map(const DeviceNode &node);
    void unmap();

    // Whether the process `pid` (the file's writer) still runs.
    static bool writerRuns(pid_t pid);

    // How often map() looked for the file by its name (opened it there: once per file put in
    // place, or on every read while there is none).
    int lookups() const { return m_lookups; }

private:
    std::size_t m_size;
    const void *m_page = nullptr;
    int m_fd = -1;          // the mapped file, kept open to see whether it still has its name
    // the file's name, and the node path and instrument root it was worked out for
    QByteArray m_file;
    QString m_nodePath;
    std::string m_root;
    int m_lookups = 0;
};

#endif
