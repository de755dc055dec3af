// Where the library's configuration files lie: the configuration location that the host sets
// through the pass/fail interface, the look-up of a file name in it, and the path splitter.
#pragma once

#include "runtime/cstring.h"
#include "ferrulix_export.h"

// Replaces the stored location (a directory, normally ending in a slash, or a file path in
// it); a null text empties it.
FERRULIX_EXPORT const CString& SetConfigLocation(const char* location);
// The directory part of the stored location, through its last slash; empty when there is none.
FERRULIX_EXPORT CString GetConfigLocation();
// The path under which name is to be opened: the configuration directory followed by name
// when that file exists, else the directory above it followed by name when that one exists.
// Only the configured directories are searched: when neither holds the file (or no location
// is set) the result is the empty string, which no open accepts.
FERRULIX_EXPORT CString LocateConfigFile(const char* name);
// 1 when the status of path can be read (a file or a directory), else 0.
FERRULIX_EXPORT int FileExist(const char* path);
// The absolute path of the running executable in buffer, or null (errno ERANGE when buffer is
// too small).
FERRULIX_EXPORT const char* getexename(char* buffer, unsigned size);

class FERRULIX_EXPORT CSplitPath {
public:
    CSplitPath() {}
    explicit CSplitPath(const char* path) { SetFileName(path); }

    // Directory through the last slash (unchanged when there is none), base name and extension
    // of the file name.
    void SetFileName(const char* path);
    // Moves the directory one level up.
    void UpOne();

    CString m_directory;
    CString m_baseName;
    CString m_extension;
    CString m_resultDirectory;
};
