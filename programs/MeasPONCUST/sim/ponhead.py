#!/usr/bin/env python3
"""The simulated PON head's calibration files and factory threshold sets.

Writes /norv/calibfs/ConfigFile_<app>.dat (the device-data file: common header with the magic
"NORV_WYX" and layout version 1, then the PON parameters from byte 348, big-endian) for each
application, and the factory threshold sets of PONCUST under
/norv/data/factorysettings/PONCUST/ThresholdSets, below the instrument root given with --root.
The values fit the simulated head of kerneldrvsim: its gain offsets (wavelength 1: -10, -35, -60,
-85 dB; wavelengths 2 and 3: -10, -42.5, -75 dB) let the most sensitive range read down to the
lower power limits (-60 and -55 dBm) at the ADC minimum of 100.

  ponhead.py --root DIR [--apps poncust,pon] [--set key=value ...] [--no-factory-sets]
"""
import argparse
import itertools
import os
import struct

# key: (offset, struct format)
LAYOUT = {}
_offset = 348
for key, fmt in ([('acfW%d' % n, 'd') for n in (1, 2, 3)]
                 + [(k % n, 'i') for n in (1, 2, 3) for k in ('adcMaxW%d', 'adcMinW%d')]
                 + [('gr%dW%d' % (r, n), 'd') for n in (1, 2, 3) for r in (1, 2, 3, 4)]
                 + [('or%dW%d' % (r, n), 'i') for n in (1, 2, 3) for r in (1, 2, 3, 4)]
                 + [(k % n, 'd') for n in (1, 2, 3) for k in ('powValMaxW%d', 'powValMinW%d')]
                 + [('wlNumb', 'H'), ('vW1', 'H'), ('vW2', 'H'), ('vW3', 'H')]
                 + [('spltIntCompW%d' % n, 'd') for n in (1, 2, 3)]
                 + [('measUpdTime', 'i')]):
    LAYOUT[key] = (_offset, fmt)
    _offset += struct.calcsize('>' + fmt)
FILE_SIZE = _offset  # 624

DEFAULTS = {
    'acfW1': 0.0, 'acfW2': 0.3, 'acfW3': 0.2,
    'wlNumb': 3, 'vW1': 1310, 'vW2': 1490, 'vW3': 1550,
    'measUpdTime': 520,
    'spltIntCompW1': 3.2, 'spltIntCompW2': 3.4, 'spltIntCompW3': 3.5,
}
for n in (1, 2, 3):
    DEFAULTS['adcMaxW%d' % n] = 60000
    DEFAULTS['adcMinW%d' % n] = 100
    DEFAULTS['powValMaxW%d' % n] = 10.0
    DEFAULTS['powValMinW%d' % n] = -60.0 if n == 1 else -55.0
    for r in (1, 2, 3, 4):
        if n == 1:
            DEFAULTS['gr%dW%d' % (r, n)] = -10.0 - 25.0 * (r - 1)
        else:
            DEFAULTS['gr%dW%d' % (r, n)] = -10.0 - 32.5 * (r - 1) if r < 4 else 0.0
    for r, value in zip((1, 2, 3, 4), (50000, 40000, 30000, 20000 if n == 1 else 0)):
        DEFAULTS['or%dW%d' % (r, n)] = value


def device_data(values, layout=None, size=None):
    """The device-data file: common header, then the values of `layout` (this head's unless given)."""
    layout = LAYOUT if layout is None else layout
    data = bytearray(FILE_SIZE if size is None else size)
    data[0:8] = b'NORV_WYX'
    data[8:12] = struct.pack('>I', 1)
    for key, (offset, fmt) in layout.items():
        value = values[key]
        size = struct.calcsize('>' + fmt)
        if fmt.endswith('s'):  # a text field, already padded
            data[offset:offset + size] = bytes(value)
        else:
            data[offset:offset + size] = struct.pack('>' + fmt, int(value) if fmt != 'd' else float(value))
    return bytes(data)


def apply_sets(values, items, layout=None):
    """Applies "key=value" items to `values`; an unknown key ends the script."""
    layout = LAYOUT if layout is None else layout
    for item in items:
        key, value = item.split('=', 1)
        if key not in layout:
            raise SystemExit('unknown device-data key: ' + key)
        fmt = layout[key][1]
        if fmt.endswith('s'):  # text padded with the byte 3
            size = struct.calcsize('>' + fmt)
            values[key] = value.encode('ascii')[:size].ljust(size, b'\x03')
        else:
            values[key] = float(value) if fmt == 'd' else int(value, 0)
    return values


def threshold_set(name, location):
    over, pass_, warn = {'FDH': (-8, -24, -26), 'FDT': (-8, -26, -28), 'ONT': (-8, -28, -30)}[location]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!--PONCUST threshold settings / Version: 01.00 / factory-->',
             '<thresholdSet name="%s">' % name]
    for wl in (1, 2, 3):
        lines.append('    <wavelength id="%d" over="%g" pass="%g" warn="%g"/>' % (wl, over, pass_ - wl + 1, warn - wl + 1))
    lines.append('</thresholdSet>')
    return '\n'.join(lines) + '\n'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', required=True)
    parser.add_argument('--apps', default='poncust,pon')
    parser.add_argument('--set', action='append', default=[], metavar='KEY=VALUE')
    parser.add_argument('--no-factory-sets', action='store_true')
    args = parser.parse_args()
    values = apply_sets(dict(DEFAULTS), args.set)
    calib = os.path.join(args.root, 'norv/calibfs')
    os.makedirs(calib, exist_ok=True)
    for app in args.apps.split(','):
        with open(os.path.join(calib, 'ConfigFile_%s.dat' % app), 'wb') as f:
            f.write(device_data(values))
    if not args.no_factory_sets:
        sets = os.path.join(args.root, 'norv/data/factorysettings/PONCUST/ThresholdSets')
        os.makedirs(sets, exist_ok=True)
        for pon, loc, split, vendor in itertools.product(('B-PON', 'G-PON'), ('FDH', 'FDT', 'ONT'),
                                                         ('1-32', '1-64'), (0, 1, 2)):
            name = '%s.%s.%s.Vendor.%d' % (pon, loc, split, vendor)
            with open(os.path.join(sets, 'ThrsSet_%s.xml' % name), 'w') as f:
                f.write(threshold_set(name, loc))


if __name__ == '__main__':
    main()
