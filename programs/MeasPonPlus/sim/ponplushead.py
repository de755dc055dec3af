#!/usr/bin/env python3
"""The simulated PON extended head's calibration file.

Writes /norv/calibfs/ConfigFile_ponextended.dat below the instrument root given with --root: the
common header (magic "NORV_WYX", layout version 1), then the head's 86 parameters from byte 348 to
byte 881, big-endian, back to back. The values fit the head of kerneldrvsim (gain offsets -10,
-30, -50, -70 dB for ranges 1 to 4, no wavelength correction), so a power set on the head reads
back as set.

  ponplushead.py --root DIR [--set key=value ...]
  ponplushead.py --layout          prints "key offset size" per parameter
"""
import argparse
import os
import struct

D, I, H = 'd', 'i', 'H'
PARAMETERS = (
    [('acfW%d' % w, D) for w in (1, 2, 3)]
    + [('adcMaxW1', I), ('adcMinW1', I), ('apdAdcCrtc', I)]
    + [('adcR%dMaxW2' % r, I) for r in (1, 2, 3)] + [('adcR%dMinW2' % r, I) for r in (1, 2, 3)]
    + [('adcMaxW3', I), ('adcMinW3', I)]
    + [('gr%dW%d' % (r, w), D) for w in (1, 2, 3) for r in (1, 2, 3, 4)]
    + [('or%dW%d' % (r, w), I) for w in (1, 2, 3) for r in (1, 2, 3, 4)]
    + [(k % w, D) for w in (1, 2, 3) for k in ('powValMaxW%d', 'powValMinW%d')]
    + [('wlNumb', H), ('vW1', H), ('vW2', H), ('vW3', H)]
    + [('measUpdTime', I), ('dacOp1', I), ('dacOp2', I), ('apdTempLSB', D), ('apdBiasVltgLSB', D)]
    + [('spltIntCompW%d' % w, D) for w in (1, 2, 3)]
    + [('dacOp2Max', I), ('apdCurrLsb', D), ('apdTempCoef', D), ('dacVltgLsb', D), ('tcal', D), ('ucm', D),
       ('minValDataRxWlen2', D)]
    + [(k % w, D) for w in (1, 2, 3) for k in ('powLossValMaxWlen%dId', 'powLossValMinWlen%dId')]
    + [('adcR4MaxW2', I), ('adcR4MinW2', I), ('gainRang2CompValWlen2Id', D), ('gainRang2CompRefWlen2Id', D),
       ('minTcalId', D), ('showWrmpScrnId', I), ('acfXgsWlen1Id', D), ('xgsWlen1Id', H), ('levDiff23Id', D),
       ('levDiff32Id', D), ('or4NsnsW2', I), ('powValNsnsMinW2', D), ('pdLcorP23', D), ('pdLcorCrv', D),
       ('pdLcorFctr', D), ('pdTcorCrv', D), ('pdTcorAmpl', D)])

LAYOUT = {}
_offset = 348
for _key, _fmt in PARAMETERS:
    LAYOUT[_key] = (_offset, _fmt)
    _offset += struct.calcsize('>' + _fmt)
FILE_SIZE = _offset  # 882

DEFAULTS = {key: 0 for key in LAYOUT}
DEFAULTS.update({
    'wlNumb': 3, 'vW1': 1310, 'vW2': 1490, 'vW3': 1550, 'xgsWlen1Id': 1270, 'acfXgsWlen1Id': 0.0,
    'measUpdTime': 750, 'minValDataRxWlen2': -30.0, 'powValNsnsMinW2': -45.0,
    'apdTempLSB': 0.125, 'apdBiasVltgLSB': 20.0, 'ucm': 0.0, 'tcal': 25.0, 'minTcalId': 20.0,
    'dacOp1': 500, 'dacOp2': 900, 'dacOp2Max': 3000, 'apdCurrLsb': 1.0, 'dacVltgLsb': 2.0,
    'or1W2': 100, 'or2W2': 140, 'or3W2': 273, 'or4W2': 843, 'or4NsnsW2': 843,
    'levDiff23Id': 15.0, 'levDiff32Id': 30.0,
})
for _w in (1, 2, 3):
    for _r in (1, 2, 3, 4):
        DEFAULTS['gr%dW%d' % (_r, _w)] = -10.0 - 20.0 * (_r - 1)
    DEFAULTS['powValMaxW%d' % _w] = 5.0
    DEFAULTS['powValMinW%d' % _w] = -50.0 if _w != 2 else -40.0
    DEFAULTS['powLossValMaxWlen%dId' % _w] = 40.0
    DEFAULTS['powLossValMinWlen%dId' % _w] = 0.0
for _k in ('adcMaxW1', 'adcMaxW3', 'adcR1MaxW2', 'adcR2MaxW2', 'adcR3MaxW2', 'adcR4MaxW2'):
    DEFAULTS[_k] = 65535


def device_data(values):
    data = bytearray(FILE_SIZE)
    data[0:8] = b'NORV_WYX'
    data[8:12] = struct.pack('>I', 1)
    for key, (offset, fmt) in LAYOUT.items():
        value = float(values[key]) if fmt == D else int(values[key])
        data[offset:offset + struct.calcsize('>' + fmt)] = struct.pack('>' + fmt, value)
    return bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--root')
    parser.add_argument('--set', action='append', default=[], metavar='KEY=VALUE')
    parser.add_argument('--layout', action='store_true')
    args = parser.parse_args()
    if args.layout:
        for key, (offset, fmt) in LAYOUT.items():
            print(key, offset, struct.calcsize('>' + fmt))
        return
    if not args.root:
        parser.error('--root is needed')
    values = dict(DEFAULTS)
    for item in args.set:
        key, value = item.split('=', 1)
        if key not in LAYOUT:
            raise SystemExit('unknown device-data key: ' + key)
        values[key] = value
    directory = os.path.join(args.root, 'norv', 'calibfs')
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, 'ConfigFile_ponextended.dat')
    with open(path + '.tmp', 'wb') as f:
        f.write(device_data(values))
    os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
