#!/usr/bin/python3
"""Compiles the sources of the fuzz targets with clang, syntax only, as the libFuzzer build
(fuzz/run.sh) compiles them: each fuzz/fuzz_<target>.cpp with INSTR_LIBFUZZER set and the program
sources a target takes in, with the flags of its replay program in the build folder's
compile_commands.json. What clang refuses and GCC lets pass with a warning (a narrowing conversion
in braces, for one) fails here, in the normal build's test run (CTest test fuzz_clang_syntax),
and not only in the fuzz build.

    /usr/bin/python3 fuzz/clang_syntax.py <build folder> [--compiler clang++] [--jobs 2]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

REPLAY_OBJECT = re.compile(r"(^|/)fuzz/CMakeFiles/fuzz_[A-Za-z0-9_]+_replay\.dir/")
# Options of the GCC command that do not belong in a syntax check (outputs, dependency files).
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}


def clang_command(entry, compiler):
    args = entry.get("arguments")
    if args is None:
        args = shlex.split(entry["command"])
    out = [compiler, "-fsyntax-only", "-DINSTR_LIBFUZZER", "-Wno-unknown-warning-option"]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in DROPPED_WITH_VALUE:
            skip = True
        elif arg not in DROPPED:
            out.append(arg)
    return out


def object_of(entry):
    args = entry.get("arguments")
    if args is None:
        match = re.search(r"(?:^|\s)-o\s+(\S+)", entry["command"])
        return match.group(1) if match else ""
    return args[args.index("-o") + 1] if "-o" in args else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build folder (with compile_commands.json)")
    parser.add_argument("--compiler", default="clang++", help="the clang C++ compiler (default clang++)")
    parser.add_argument("--jobs", type=int, default=2, help="compilers at once (default 2)")
    args = parser.parse_args()
    database = os.path.join(args.build, "compile_commands.json")
    try:
        with open(database) as f:
            entries = json.load(f)
    except (OSError, ValueError) as error:
        print("clang_syntax: cannot read %s: %s" % (database, error), file=sys.stderr)
        return 2
    selected = [e for e in entries if REPLAY_OBJECT.search(object_of(e))]
    if not selected:
        print("clang_syntax: no source of a fuzz target in %s" % database, file=sys.stderr)
        return 2

    def check(entry):
        run = subprocess.run(clang_command(entry, args.compiler), cwd=entry["directory"], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace")
        return entry["file"], run.returncode, run.stdout

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for source, status, output in pool.map(check, selected):
            if status != 0:
                failed += 1
                print("FAIL: %s (clang exit status %d)\n%s" % (source, status, output))
    print("%d of %d sources of the fuzz targets compile with clang" % (len(selected) - failed, len(selected)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
