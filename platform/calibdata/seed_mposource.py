#!/usr/bin/python3
"""Factory device data of the simulated MPO source.

Writes ConfigFile_revo1mfs.dat (480 bytes, the source optics: wavelengths, output type, current
calibration, DAC and power limits) and ConfigFile_mposource.dat (484 bytes, the per-fiber
calibration of the 12-fiber source) on the calibration file system of an instrument root: the
common header's magic and version 1, then big-endian values behind the 348-byte header. The
sources are 850 and 1300 nm on the singlemode output bits, as the MPO optics model lights them;
the per-fiber DAC values stay 0, so every fiber takes the DAC maximum. The TIA inputs sit behind
fibers 3, 4 and 10, where the optics model puts them. A file that exists is left alone, unless its
parameter area holds nothing but zeros: a program that started first made it empty at its size.

With "multimode" the 12-fiber source has the multimode output (output type 1).

usage: seed_mposource.py <instrument root> [multimode]
"""
import os
import struct
import sys

import seedargs

P = 348  # the parameter area starts behind the common header

# (name, size, format) in file order of ConfigFile_revo1mfs.dat
REVO1MFS = [("measUpdTime", 4, "i"), ("serAct", 4, "i"), ("powValMaxW1", 8, "d"), ("powValMinW1", 8, "d"),
            ("powValMaxW2", 8, "d"), ("powValMinW2", 8, "d"), ("dacMaxW1", 2, "H"), ("dacMinW1", 2, "H"),
            ("dacMaxW2", 2, "H"), ("dacMinW2", 2, "H"), ("cCalW1", 2, "H"), ("cCalW2", 2, "H"),
            ("vSrcW1", 2, "H"), ("vSrcW2", 2, "H"), ("srcALFW1", 8, "d"), ("srcALFW2", 8, "d"),
            ("srcOutpType", 2, "H"), ("tiaPos1", 2, "H"), ("tiaPos2", 2, "H"), ("tiaPos3", 2, "H"),
            ("optSwtDly", 4, "i"), ("tcMmWl1", 8, "d"), ("tcMmWl2", 8, "d"), ("tcSmWl1", 8, "d"),
            ("tcSmWl2", 8, "d"), ("tcMmLngt", 8, "d"), ("tcSmLngt", 8, "d")]
REVO1MFS_VALUES = {"measUpdTime": 600, "powValMaxW1": -3.0, "powValMinW1": -30.0, "powValMaxW2": -3.0,
                   "powValMinW2": -30.0, "dacMaxW1": 3000, "dacMinW1": 100, "dacMaxW2": 3000, "dacMinW2": 100,
                   "cCalW1": 30, "cCalW2": 30, "vSrcW1": 850, "vSrcW2": 1300, "srcOutpType": 0,
                   "tiaPos1": 3, "tiaPos2": 4, "tiaPos3": 10}

# offsets behind the header in ConfigFile_mposource.dat (the 24 DAC slots lie between them)
MPOSOURCE_VALUES = [(0, "i", 600), (4, "H", 30), (6, "H", 30), (104, "d", -3.0), (112, "d", -30.0),
                    (120, "d", -3.0), (128, "d", -30.0)]


def write(path, size, fields):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if any(f.read()[P:]):
                return
    data = bytearray(size)
    data[0:8] = b"NORV_WYX"
    data[8:12] = struct.pack(">I", 1)
    for offset, fmt, value in fields:
        packed = struct.pack(">" + fmt, value)
        data[offset:offset + len(packed)] = packed
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    seedargs.arguments(__doc__)
    calib = os.path.join(sys.argv[1], "norv/calibfs")
    os.makedirs(calib, exist_ok=True)
    fields = []
    offset = P
    values = dict(REVO1MFS_VALUES, srcOutpType=1 if sys.argv[2:3] == ["multimode"] else 0)
    for name, size, fmt in REVO1MFS:
        if name in values:
            fields.append((offset, fmt, values[name]))
        offset += size
    assert offset == 480
    write(os.path.join(calib, "ConfigFile_revo1mfs.dat"), 480, fields)
    write(os.path.join(calib, "ConfigFile_mposource.dat"), 484, [(P + o, f, v) for o, f, v in MPOSOURCE_VALUES])


if __name__ == "__main__":
    main()
