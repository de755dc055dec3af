"""The command line of the seed scripts: --help prints the script's usage (its docstring) and
ends; an option the script does not know, or too few arguments, is refused with the usage and
the exit status 2, never taken for a folder name."""
import sys


def arguments(usage, least=1):
    args = sys.argv[1:]
    if "-h" in args or "--help" in args:
        print(usage.strip())
        sys.exit(0)
    if len(args) < least or any(a.startswith("-") for a in args):
        print(usage.strip(), file=sys.stderr)
        sys.exit(2)
    return args
