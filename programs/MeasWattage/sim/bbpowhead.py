#!/usr/bin/env python3
"""The simulated broadband meter head's device-data file.

Writes /norv/calibfs/ConfigFile_bbpow.dat below the instrument root given with --root: the common
header with the magic "NORV_WYX" and layout version 1, then the meter's parameters from byte 348
in the framework's byte order (big-endian), 586 bytes in all. The range gains fit the simulated
head of kerneldrvsim (0, -30, -60 dB), so a reading gives back the input power less the
wavelength correction.

  bbpowhead.py --root DIR [--set key=value ...]
"""
import argparse
import os
import struct

LAYOUT = {}
for i in range(1, 16):
    LAYOUT['cWl%d' % i] = (348 + 2 * (i - 1), 'H')
    LAYOUT['acfWl%d' % i] = (378 + 8 * (i - 1), 'd')
LAYOUT.update({'adcMax': (498, 'i'), 'adcMin': (502, 'i'), 'wlMax': (506, 'H'), 'wlMin': (508, 'H')})
for r in range(1, 5):
    LAYOUT['gr%d' % r] = (510 + 8 * (r - 1), 'd')
    LAYOUT['or%d1' % r] = (542 + 4 * (r - 1), 'i')
LAYOUT.update({'measUpdTime': (558, 'i'), 'powValMax': (562, 'd'), 'powValMin': (570, 'd'),
               'pMinALambda': (578, 'd')})
FILE_SIZE = 586

DEFAULTS = {key: 0 for key in LAYOUT}
for i, (wl, acf) in enumerate([(850, -0.4), (1300, 0.1), (1310, 0.2), (1490, 0.4), (1550, 0.5), (1625, 0.6)], 1):
    DEFAULTS['cWl%d' % i] = wl
    DEFAULTS['acfWl%d' % i] = acf
DEFAULTS.update({'adcMax': 60000, 'adcMin': 1, 'wlMax': 1700, 'wlMin': 800, 'gr1': 0.0, 'gr2': -30.0,
                 'gr3': -60.0, 'or11': 12, 'or21': 25, 'or31': 38, 'measUpdTime': 300, 'powValMax': 10.0,
                 'powValMin': -60.0, 'pMinALambda': -40.0})


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--set', action='append', default=[])
    args = parser.parse_args()
    values = dict(DEFAULTS)
    for item in args.set:
        key, value = item.split('=', 1)
        if key not in LAYOUT:
            raise SystemExit('unknown device-data key: ' + key)
        values[key] = float(value) if LAYOUT[key][1] == 'd' else int(value, 0)
    data = bytearray(FILE_SIZE)
    data[0:8] = b'NORV_WYX'
    data[8:12] = struct.pack('>I', 1)
    for key, (offset, fmt) in LAYOUT.items():
        value = float(values[key]) if fmt == 'd' else int(values[key])
        data[offset:offset + struct.calcsize('>' + fmt)] = struct.pack('>' + fmt, value)
    folder = os.path.join(args.root, 'norv/calibfs')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'ConfigFile_bbpow.dat'), 'wb') as out:
        out.write(data)


if __name__ == '__main__':
    main()
