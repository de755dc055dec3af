// The temporary folder of a fuzz target's process: every temporary folder the target or the code
// under test makes lies in it, in memory where the machine has a memory file system (files the
// code under test saves are synced to disk, which costs more than the rest of an input). Targets
// keep what they set up for the whole run and never free it, so the folder, with everything made
// in it, is removed when the process ends.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

// The folder (empty until made).
inline std::string &fuzzTempFolder()
{
    static std::string folder;
    return folder;
}

// Makes the folder (once), "<program>-XXXXXX" under /dev/shm, or under TMPDIR when that names a
// folder other than /tmp or there is no /dev/shm, points TMPDIR at it and has it removed at exit.
inline void fuzzTempFolderMake()
{
    if (!fuzzTempFolder().empty())
        return;
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    if ((base == "/tmp" || base == "/tmp/") && access("/dev/shm", W_OK | X_OK) == 0)
        base = "/dev/shm";
    std::string path = base + "/" + program_invocation_short_name + "-XXXXXX";
    if (!mkdtemp(&path[0]))
        __builtin_trap();
    fuzzTempFolder() = path;
    setenv("TMPDIR", path.c_str(), 1);
    std::atexit([] {
        nftw(fuzzTempFolder().c_str(),
             [](const char *file, const struct stat *, int, struct FTW *) {
                 std::remove(file);
                 return 0;
             },
             16, FTW_DEPTH | FTW_PHYS);
    });
}

// A member that goes first in a target's set-up structure, so that the temporary folders of the
// members after it are made in the process's folder.
struct FuzzTempFolder
{
    FuzzTempFolder() { fuzzTempFolderMake(); }
};
