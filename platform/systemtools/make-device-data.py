#!/usr/bin/python3
"""Writes the system process's device-data file as the factory does (ConfigFile_system.dat).

Usage: make-device-data.py <file> [key=value ...]
Keys: name, number, serial, manufactured, calibrated, calstat, hwvariant, revision,
      battery, cycle, gpif1..gpif4, config.

       make-device-data.py --number-for <configuration>
prints the factory's instrument number of a configuration (the default one when it has none).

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

# The factory's instrument number of each configuration that has one: the first number the home
# screen's app manager maps to that configuration. The others keep DEFAULTS["number"], which maps
# to none, so that the configuration name picks the applications.
FACTORY_NUMBERS = {
    "CONFIG_PON_BBPOW": "4801/01",
    "CONFIG_PON_BBPOW_ZOV": "4802/01",
    "CONFIG_PON_BBPOWOPT": "4801/11",
    "CONFIG_PON_BBPOWOPT_ZOV": "4802/11",
    "CONFIG_XGPON_BBPOWOPT": "4801/61",
    "CONFIG_XGPON_BBPOWOPT_ZOV": "4802/61",
    "CONFIG_NGPON2": "4801/40",
    "CONFIG_NGPON2DWDM": "4801/97",
    "CONFIG_PONEMU": "4811/99",
    "CONFIG_PONEMU_ZOV": "4812/99",
    "CONFIG_PONEXTENDED": "4811/26",
    "CONFIG_PONEXTENDED_XGS": "4811/37",
    "CONFIG_PONEXTENDED_ZOV": "4812/26",
    "CONFIG_BBPOWFULL": "4803/03",
    "CONFIG_BBPOWFULL_ZOV": "4804/03",
    "CONFIG_LASER": "4807/01",
    "CONFIG_LASER_ZOV": "4808/01",
    "CONFIG_KTV": "4809/01",
    "CONFIG_KTV_ZOV": "4810/01",
    "CONFIG_KRV": "4805/21",
    "CONFIG_REVO1_RETURNLOSS": "4805/31",
    "CONFIG_DORI1ZE_RETURNLOSS": "4805/41",
    "CONFIG_DORI1ZE_RETURNLOSS_ZOV": "4806/41",
    "CONFIG_PONCUST_BBPOWOPT": "4801/39",
    "CONFIG_PONCUST_BBPOWOPT_ZOV": "4802/39",
    "CONFIG_REVO1_LOSS": "4809/11",
    "CONFIG_REVO1_LOSS_ZOV": "4810/15",
    "CONFIG_REVO1MFR": "4831/01",
    "CONFIG_REVO1MFR_ZOV": "4832/01",
    "CONFIG_REVO1MFS": "4831/11",
    "CONFIG_REVO1MFS_ZOV": "4832/11",
    "CONFIG_PDA12TEST": "4831/90.99",
    "CONFIG_TEST": "9999/99",
}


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
    if len(sys.argv) == 3 and sys.argv[1] == "--number-for":
        print(FACTORY_NUMBERS.get(sys.argv[2], DEFAULTS["number"]))
        return
    if len(sys.argv) >= 2 and sys.argv[1] == "--description":
        if len(sys.argv) != 4:
            sys.exit("usage: make-device-data.py --description <device-data file> <fragment file>")
        describe(sys.argv[2], sys.argv[3])
        return
    path = sys.argv[1]
    values = dict(DEFAULTS)
    for arg in sys.argv[2:]:
        key, _, value = arg.partition("=")
        if key not in FIELDS:
            sys.exit("unknown key: " + key)
        values[key] = value
    data = bytearray(754)
    data[0:8] = MAGIC
    for key, text in values.items():
        offset, size, kind = FIELDS[key]
        if kind == "s":
            raw = text.encode("latin-1")[:size]
            data[offset:offset + size] = raw + b"\x03" * (size - len(raw))
        else:
            data[offset:offset + size] = struct.pack(kind, int(text))
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
