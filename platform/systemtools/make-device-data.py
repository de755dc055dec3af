#!/usr/bin/python3
"""Writes the system process's device-data file as the factory does (ConfigFile_system.dat).

Usage: make-device-data.py [--keep] <file> [key=value ...]
Keys: name, number, serial, manufactured, calibrated, calstat, hwvariant, revision,
      battery, cycle, gpif1..gpif4, config.
With --keep a device-data file that is there already (a unit that restarts, a root kept) keeps
what it holds: only the keys given are written anew, as service would change them; without it
(and with no valid file there) the file is written whole from the defaults and the keys given.

       make-device-data.py --description <device-data file> <fragment file>
writes the device description service's identity fragment of the instrument from a device-data
file: the maker word the remote interface names ("Norvatec"), the instrument name as the
model, the instrument number, the serial number and the hardware version, as "*IDN?" gives them.
"""
import os
import struct
import sys
from xml.sax.saxutils import escape

MAGIC = b"NORV_WYX"
# key: (offset, size, kind) -- text fields are padded with 0x03 bytes, numbers big-endian.
FIELDS = {
    "version": (8, 4, ">I"),
    "name": (12, 12, "s"),
    "number": (24, 12, "s"),
    "serial": (36, 8, "s"),
    "manufactured": (44, 14, "s"),
    "calibrated": (58, 14, "s"),
    "calstat": (72, 2, ">H"),
    "hwvariant": (74, 32, "s"),
    "revision": (108, 4, ">I"),
    "battery": (348, 2, ">H"),
    "cycle": (350, 4, ">i"),
    "gpif1": (354, 50, "s"),
    "gpif2": (404, 50, "s"),
    "gpif3": (454, 50, "s"),
    "gpif4": (504, 50, "s"),
    "config": (554, 200, "s"),
}
DEFAULTS = {
    "version": "1", "name": "KPV-420", "number": "KPV42000107", "serial": "24071", "manufactured": "2024-03-11",
    "calibrated": "11/Mar/2024", "calstat": "1", "hwvariant": "HW4820-7003", "revision": "3", "battery": "15",
    "cycle": "500", "gpif1": "REV-0012", "config": "PM-LS-OLTS",
}


MAKER = "Norvatec"


def text_field(data, key):
    offset, size, _ = FIELDS[key]
    raw = data[offset:offset + size]
    for end in (b"\x03", b"\x00"):
        if end in raw:
            raw = raw[:raw.index(end)]
    # characters XML cannot carry (control codes) are left out
    return "".join(c for c in raw.decode("latin-1") if c >= " " or c in "\t\n")


def describe(source, target):
    with open(source, "rb") as f:
        data = f.read()
    if len(data) < 754 or data[0:8] != MAGIC:
        sys.exit("not a device-data file: " + source)
    rows = [("manufacturer", MAKER), ("model", text_field(data, "name")), ("number", text_field(data, "number")),
            ("serial", text_field(data, "serial")), ("hardware", text_field(data, "hwvariant"))]
    text = '<?xml version="1.0"?>\n<!-- Identity of the instrument, from its device data. -->\n<instrument>\n'
    text += "".join("  <%s>%s</%s>\n" % (tag, escape(value), tag) for tag, value in rows)
    text += "</instrument>\n"
    tmp = target + ".tmp"
    with open(tmp, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(tmp, target)


def main():
    # --help prints the usage; an option the script does not know is refused, never taken for a
    # file or folder name.
    args = sys.argv[1:]
    if "-h" in args or "--help" in args:
        print(__doc__.strip())
        sys.exit(0)
    if len(args) < 1 or any(a.startswith("-") and a not in ("--description", "--keep") for a in args):
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    if len(sys.argv) >= 2 and sys.argv[1] == "--description":
        if len(sys.argv) != 4:
            sys.exit("usage: make-device-data.py --description <device-data file> <fragment file>")
        describe(sys.argv[2], sys.argv[3])
        return
    keep = args[0] == "--keep"
    if keep:
        args = args[1:]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    path = args[0]
    given = {}
    for arg in args[1:]:
        key, _, value = arg.partition("=")
        if key not in FIELDS:
            sys.exit("unknown key: " + key)
        given[key] = value
    data = existing(path) if keep else None
    if data is None:
        data = bytearray(754)
        data[0:8] = MAGIC
        values = dict(DEFAULTS)
    else:
        values = {}
    values.update(given)
    for key, text in values.items():
        offset, size, kind = FIELDS[key]
        if kind == "s":
            raw = text.encode("latin-1")[:size]
            data[offset:offset + size] = raw + b"\x03" * (size - len(raw))
        else:
            data[offset:offset + size] = struct.pack(kind, int(text))
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(data)
    os.replace(tmp, path)


def existing(path):
    """The bytes of a device-data file that is there already; None when there is no valid one."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 754 or data[0:8] != MAGIC:
        return None
    return bytearray(data)


if __name__ == "__main__":
    main()
