#!/usr/bin/python3
"""Factory device data of the simulated power-meter and source platform.

Writes the device-data files the loss meter and the laser source read on the calibration file
system of an instrument root (ConfigFile_laser.dat, ConfigFile_bbpowfull.dat and the newer
head's ConfigFile_bbpowfull2nd.dat, ConfigFile_loss.dat, ConfigFile_returnloss.dat), each with the common header's magic and
big-endian values at the positions of their parameter tables, and the Tier 1 factory cable list. Files that exist are left alone. The values fit the
optics model of the simulated MCU: a two-wavelength source (1310 and 1550 nm) on one
single-mode output whose auto-lambda tones are the analyzer's codes of their wavelengths (1099 Hz:
1310 nm, 1343 Hz: 1550 nm), and a meter whose range offsets match the model's ADC scale, which the
loss sequence's readings and the sample blocks share. The return-loss
head's termination reflector is chosen so that the factory termination power (the lasers'
powValMinW, -10.5 dBm) is what the model's head measures on it: the lasers give -3 dBm, the
coupler returns -60 dB, so the reflector's factor is 10^(-0.75) - 10^(-6).

usage: seed_kvx410.py <instrument root>
"""
import os
import struct
import sys

import seedargs

P = 348  # the parameter area starts behind the common header


def write(path, size, fields):
    if os.path.exists(path):
        return
    data = bytearray(size)
    data[0:8] = b"NORV_WYX"
    for offset, fmt, value in fields:
        packed = struct.pack(">" + fmt, value)
        data[offset:offset + len(packed)] = packed
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    seedargs.arguments(__doc__)
    root = sys.argv[1]
    calib = os.path.join(root, "norv/calibfs")
    os.makedirs(calib, exist_ok=True)
    write(os.path.join(calib, "ConfigFile_laser.dat"), P + 248, [
        (P + 0, "H", 2),                                   # sourWlNumb
        (P + 2, "d", -1.5), (P + 10, "d", -10.5),          # powValMaxW1, powValMinW1
        (P + 18, "d", -1.5), (P + 26, "d", -10.5),         # powValMaxW2, powValMinW2
        (P + 66, "H", 4095), (P + 68, "H", 400),           # dacMaxW1, dacMinW1
        (P + 70, "H", 4095), (P + 72, "H", 400),           # dacMaxW2, dacMinW2
        (P + 90, "H", 1310), (P + 92, "H", 1550),          # vSrcW1, vSrcW2
        (P + 98, "d", 1099.0), (P + 106, "d", 1343.0),     # srcALFW1, srcALFW2: the 1310 and 1550 nm codes
        (P + 162, "i", 500), (P + 166, "i", 50),           # measUpdTime, serMAT
        (P + 170, "H", 1),                                 # outNumb
        (P + 172, "H", 1), (P + 174, "H", 2),              # hpW1, hpW2
        (P + 204, "H", 3),                                 # wlOut1
        (P + 212, "H", 0), (P + 214, "H", 0),              # mtOut1, mtOut2
    ])
    meter = [
        (P + 0, "H", 1310), (P + 2, "H", 1550),            # cWl1, cWl2
        (P + 208, "H", 1700), (P + 210, "H", 800),         # wlMax, wlMin
        (P + 272, "d", 10.0), (P + 280, "d", -70.0),       # powValMax, powValMin
        (P + 288, "d", -60.0),                             # pMinALambda
        (P + 298, "i", 500),                               # measUpdTime
    ]
    for i in range(5):
        meter.append((P + 212 + 8 * i, "d", -70.0))        # gr1..gr5: the model's ADC scale
    write(os.path.join(calib, "ConfigFile_bbpowfull.dat"), P + 432, meter)
    # The newer head (hardware version 4820-7003) measures with its second power meter, which
    # the factory calibrates as the first one: the same model behind it, the same offsets.
    write(os.path.join(calib, "ConfigFile_bbpowfull2nd.dat"), P + 432, meter)
    write(os.path.join(calib, "ConfigFile_loss.dat"), P + 8, [
        (P + 0, "I", 500), (P + 4, "I", 50),               # measUpdTime, serMAT
    ])
    write(os.path.join(calib, "ConfigFile_returnloss.dat"), P + 40, [
        (P + 0, "i", 500), (P + 4, "i", 50),               # measUpdTime, serMAT
        (P + 8, "d", 10 ** -0.75 - 1e-6),                  # refRFLT
        (P + 16, "d", 10.0), (P + 24, "d", -70.0),         # powValMax, powValMin
        (P + 32, "d", -60.0),                              # pMinALambda
    ])
    # the Tier 1 processes' factory cable list: the test setups take their refraction index
    # (and so the fiber length) from it
    cables = os.path.join(root, "norv/data/factorysettings/REVO1")
    os.makedirs(cables, exist_ok=True)
    cable_list = os.path.join(cables, "FiberCableList.csv")
    if not os.path.exists(cable_list):
        with open(cable_list + ".tmp", "w") as f:
            f.write("SMF-28;Generic;SMF;1.4682\nOM3;Generic;MMF;1.4820\nOM4;Generic;MMF;1.4820\n")
        os.replace(cable_list + ".tmp", cable_list)


if __name__ == "__main__":
    main()
