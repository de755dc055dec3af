#!/usr/bin/env python3
"""The simulated five-channel meter head's calibration file and factory threshold sets.

Writes /norv/calibfs/ConfigFile_<app>.dat (the device-data file: common header with the magic
"NORV_WYX" and layout version 1, then the head's 79 parameters from byte 348, big-endian) and
the factory threshold sets under /norv/data/factorysettings/<APP>/ThresholdSets, below the
instrument root given with --root. The values fit the simulated head of kerneldrvsim (gain
offsets -35, -60, -85, -110 dB). The channel wavelengths are those of the PON standards:
1310/1490/1550 nm (G-PON), and the NG-PON2 upstream and downstream bands (1535 and 1600 nm).

  xgponhead.py --root DIR [--app ngpon2|xgpon|ngpon2dwdm] [--set key=value ...] [--no-factory-sets]

The XGS-PON meter (--app xgpon) has its own layout (fttxTol41 and fttxMin41 in place of
levDiff34) and no factory sets.
"""
import argparse
import itertools
import os
import struct
import sys

# The file layout and the key=value handling of the PON head's writer.
sys.dont_write_bytecode = True  # no cache beside the source
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'MeasPONCUST', 'sim'))
import ponhead  # noqa: E402

CHANNELS = (1, 2, 3, 4, 5)


def layout(tail):
    """The head's layout: the common part, then the meter's own tail (ngpon2 or xgpon)."""
    keys = ([('acfW%d' % n, 'd') for n in CHANNELS]
            + [(k % n, 'i') for n in CHANNELS for k in ('adcMaxW%d', 'adcMinW%d')]
            + [('gr%dW%d' % (x, n), 'd') for n in CHANNELS for x in (1, 2, 3, 4)]
            + [('or%dW%d' % (x, n), 'i') for n in CHANNELS for x in (1, 2, 3, 4)]
            + [(k % n, 'd') for n in CHANNELS for k in ('powValMaxW%d', 'powValMinW%d')]
            + [('wlNumb', 'H')])
    if tail == 'dwdm':
        keys += ([('vW%d' % n, 'd') for n in CHANNELS] + [('spltIntCompW%d' % n, 'd') for n in CHANNELS]
                 + [('levDiff%s' % p, 'd') for p in ('23', '24', '25', '34', '35', '45')]
                 + [('measUpdTime', 'i'), ('dsWlenMap', '16s')] + [('levDiff1%d' % k, 'd') for k in (2, 3, 4, 5)])
    else:
        keys += ([('vW%d' % n, 'H') for n in CHANNELS] + [('spltIntCompW%d' % n, 'd') for n in CHANNELS]
                 + [('levDiff41', 'd'), ('measUpdTime', 'i')]
                 + ([('levDiff34', 'd')] if tail == 'ngpon2' else [('fttxTol41', 'd'), ('fttxMin41', 'd')]))
    table, offset = {}, 348
    for key, fmt in keys:
        table[key] = (offset, fmt)
        offset += struct.calcsize('>' + fmt)
    return table, offset  # 820 bytes (ngpon2), 828 (xgpon), 930 (dwdm)


LAYOUT, FILE_SIZE = layout('ngpon2')

# Channel wavelengths in nm. NG-PON2 head: G-PON upstream and downstream, the NG-PON2 bands
# (upstream 1535, downstream 1600), video 1550. XGS-PON head: PON upstream and downstream, video,
# XGS-PON upstream 1270 and downstream 1577.
C = 299792458.0


def nm(thz):
    return round(C / (thz * 1e12) * 1e9, 2)


# NG-PON2 DWDM head: line 1 the upstream channel (195.3 THz, 1535 nm: the channel the meter's
# pages name), lines 2..5 the four TWDM downstream
# channels 187.8 to 187.5 THz as the default allocation 2,4,5,3 places them (channel c on line
# allocation[c]).
WAVELENGTHS = {'ngpon2': {1: 1310, 2: 1490, 3: 1600, 4: 1535, 5: 1550},
               'xgpon': {1: 1310, 2: 1490, 3: 1550, 4: 1270, 5: 1577},
               'dwdm': {1: nm(195.3), 2: nm(187.8), 4: nm(187.7), 5: nm(187.6), 3: nm(187.5)}}
DEFAULTS = {'wlNumb': 5, 'measUpdTime': 600, 'levDiff41': 20.0, 'levDiff34': 35.0, 'fttxTol41': 25.0,
            'fttxMin41': -20.0, 'dsWlenMap': b'2,4,5,3'.ljust(16, b'\x03')}
for pair in ('12', '13', '14', '15', '23', '24', '25', '35', '45'):
    DEFAULTS['levDiff' + pair] = 0.0
for n in CHANNELS:
    DEFAULTS['acfW%d' % n] = 0.0
    DEFAULTS['spltIntCompW%d' % n] = 3.0 + n / 10.0
    DEFAULTS['adcMaxW%d' % n] = 60000
    DEFAULTS['adcMinW%d' % n] = 1
    DEFAULTS['powValMaxW%d' % n] = 10.0
    DEFAULTS['powValMinW%d' % n] = -60.0
    for x in (1, 2, 3, 4):
        DEFAULTS['gr%dW%d' % (x, n)] = -35.0 - 25.0 * (x - 1)
        DEFAULTS['or%dW%d' % (x, n)] = 1000 * n + x


def threshold_set(app, name, location):
    over, pass_, warn = {'FDH': (-8, -24, -26), 'FDT': (-8, -26, -28), 'ONT': (-8, -28, -30),
                         'Anywhere': (0, -30, -35)}[location]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!--%s factory thresholds-->' % app,
             '<thresholdSet name="%s">' % name]
    for n in CHANNELS:
        lines.append('    <wavelength id="%d" over="%g" pass="%g" warn="%g"/>' % (n, over, pass_ - n / 2, warn - n / 2))
    lines.append('</thresholdSet>')
    return '\n'.join(lines) + '\n'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--app', default='ngpon2')
    parser.add_argument('--set', action='append', default=[], metavar='KEY=VALUE')
    parser.add_argument('--no-factory-sets', action='store_true')
    args = parser.parse_args()
    kind = {'xgpon': 'xgpon', 'ngpon2dwdm': 'dwdm'}.get(args.app, 'ngpon2')
    table, size = layout(kind)
    values = dict(DEFAULTS)
    for n in CHANNELS:
        values['vW%d' % n] = WAVELENGTHS[kind][n]
    values = ponhead.apply_sets(values, args.set, table)
    calib = os.path.join(args.root, 'norv/calibfs')
    os.makedirs(calib, exist_ok=True)
    with open(os.path.join(calib, 'ConfigFile_%s.dat' % args.app), 'wb') as f:
        f.write(ponhead.device_data(values, table, size))
    if not args.no_factory_sets and args.app != 'xgpon':
        app = args.app.upper()
        sets = os.path.join(args.root, 'norv/data/factorysettings/%s/ThresholdSets' % app)
        os.makedirs(sets, exist_ok=True)
        names = ['%s.%s.1-32.%s' % combo for combo in itertools.product(
            ('B-PON', 'G-PON', 'NG-PON2'), ('FDH', 'FDT', 'ONT', 'Anywhere'), ('Arris', 'Tellabs', 'Nokia', 'NA'))]
        if kind == 'dwdm':
            names = ['NG-PON2.%s' % loc for loc in ('FDH', 'FDT', 'ONT', 'Anywhere')]
            with open(os.path.join(sets, 'ThrsSetVersion.txt'), 'w') as f:
                f.write('[DESCRIPTION]\nNGPON2DWDM factory sets\n[VERSION]\n2.1\n[DATE]\n2026-11-30\n')
        for name in names:
            loc = name.split('.')[1]
            with open(os.path.join(sets, 'ThrsSet_%s.xml' % name), 'w') as f:
                f.write(threshold_set(app, name, loc))


if __name__ == '__main__':
    main()
