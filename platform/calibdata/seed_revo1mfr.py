#!/usr/bin/python3
"""Factory device data of the simulated MPO Tier 1 receiver.

Writes ConfigFile_revo1mfr.dat (1656 bytes) on the calibration file system of an instrument root:
the common header's magic and version 1, then big-endian values at the places the receiver's
parameter table gives them (the per-fiber blocks in their fixed file order). The MPO power and
polarity meters read the same file. A power is range factor + 10 log10(ADC) - wavelength
correction: the four ranges lie 20 dB apart, the corrections are 0. The reference limits stay 0
(the receiver then uses its defaults), as do the polarity and result adjustment parameters. A
file that exists is left alone.

usage: seed_revo1mfr.py <instrument root>
"""
import os
import struct
import sys

import seedargs

P = 348  # the parameter area starts behind the common header
SIZE = 1656

# The order of the range factors in the file (fiber, range), fixed by files already written.
GR = [(11, 1), (11, 2), (11, 3), (11, 4), (10, 1), (10, 2), (7, 1), (10, 3), (7, 2), (10, 4), (7, 3), (7, 4),
      (5, 1), (5, 2), (5, 3), (8, 1), (5, 4), (8, 2), (8, 3), (8, 4), (6, 1), (6, 2), (12, 1), (6, 3),
      (12, 2), (6, 4), (12, 3), (12, 4), (3, 1), (3, 2), (3, 3), (3, 4), (1, 1), (1, 2), (1, 3), (4, 1),
      (1, 4), (4, 2), (4, 3), (4, 4), (2, 1), (2, 2), (2, 3), (2, 4), (9, 1), (9, 2), (9, 3), (9, 4)]
# Range 4 is the most sensitive one, range 1 takes the strongest light.
RANGE_FACTOR_DB = {1: -10.0, 2: -30.0, 3: -50.0, 4: -70.0}

ADC_MAX = P + 12 + 72 * 8      # 936
GR_START = ADC_MAX + 8         # 944
OR_START = GR_START + 48 * 8   # 1328
FIXED = OR_START + 48 * 4      # 1520


def fields():
    out = [(8, "I", 1)]                                          # VersionNumber
    out += [(P + 0, "H", 850), (P + 2, "H", 1300)]               # cWl1, cWl2
    out += [(ADC_MAX, "i", 65535), (ADC_MAX + 4, "i", 1)]        # adcMax, adcMin
    for i, (_, r) in enumerate(GR):
        out.append((GR_START + 8 * i, "d", RANGE_FACTOR_DB[r]))  # fib<f>gr<r>
    out += [
        (FIXED + 0, "i", 350),                                   # measUpdTime
        (FIXED + 4, "d", 10.0), (FIXED + 12, "d", -70.0),        # powValMax, powValMin
        (FIXED + 20, "H", 56), (FIXED + 22, "H", 2048),          # cCalW1, sourDacW1
    ]
    return out


def main():
    seedargs.arguments(__doc__)
    root = sys.argv[1]
    calib = os.path.join(root, "norv/calibfs")
    os.makedirs(calib, exist_ok=True)
    path = os.path.join(calib, "ConfigFile_revo1mfr.dat")
    if os.path.exists(path):
        return
    assert FIXED + 136 == SIZE and len(GR) == 48
    data = bytearray(SIZE)
    data[0:8] = b"NORV_WYX"
    for offset, fmt, value in fields():
        packed = struct.pack(">" + fmt, value)
        data[offset:offset + len(packed)] = packed
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
