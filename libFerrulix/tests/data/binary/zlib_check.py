#!/usr/bin/python3
"""Reads a "bitm" bitmap stream, checks its fixed part and inflates its pixel block with
Python's zlib; prints the pixel bytes as hex. Exit status 1 on any mismatch."""
import argparse
import struct
import sys
import zlib

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("stream", help="the bitmap stream file")
ARGS = parser.parse_args()

data = open(ARGS.stream, "rb").read()
magic, version, colour, bm_type, width, height, row_bytes, planes, bits, placeholder, raw, packed = \
    struct.unpack_from("<4sdIiiiiHHIii", data, 0)
ok = (magic == b"bitm" and version == 1.0 and planes == 1 and bits == 1 and placeholder == 0
      and row_bytes == ((width + 7) // 8 + ((width + 7) // 8) % 2)
      and raw == row_bytes * height and packed == len(data) - 48)
if not ok:
    sys.exit(1)
pixels = zlib.decompress(data[48:])
if len(pixels) != raw:
    sys.exit(1)
print(pixels.hex())
