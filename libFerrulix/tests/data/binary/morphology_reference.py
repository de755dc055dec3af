#!/usr/bin/python3
"""Independent binary morphology reference for tst_binarymorphology. Input: blocks separated
by blank lines; each block's first line names the operation, the rest are rows of 0/1
characters (for "reconstruct" the seed rows, a line "mask", then the mask rows). Output: the
result rows of each block, a blank line after each.

  erode3x3, dilate3x3       scipy.ndimage.binary_erosion / binary_dilation, 3 x 3 square,
                            outside clear
  erode W H OX OY,
  dilate W H OX OY          the rectangle of columns -OX ... W-1-OX and rows -OY ... H-1-OY;
                            outside clear to the left and right, edge rows repeated above and
                            below (numpy shifts)
  reconstruct               scipy.ndimage.binary_propagation of seed AND mask inside the mask,
                            8-connected
"""
import argparse
import numpy as np
from scipy import ndimage

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("input", help="the file of blocks")
ARGS = parser.parse_args()


def parse(rows):
    return np.array([[c == "1" for c in r] for r in rows], dtype=bool)


def rectangle(image, w, h, ox, oy, erode):
    H, W = image.shape
    pad = max(h, w) + 2
    padded = np.pad(image, ((pad, pad), (0, 0)), mode="edge")
    padded = np.pad(padded, ((0, 0), (pad, pad)), mode="constant")
    out = np.ones_like(image) if erode else np.zeros_like(image)
    for dy in range(-oy, h - oy):
        for dx in range(-ox, w - ox):
            if erode:
                out &= padded[pad + dy:pad + dy + H, pad + dx:pad + dx + W]
            else:
                out |= padded[pad - dy:pad - dy + H, pad - dx:pad - dx + W]
    return out


blocks = open(ARGS.input).read().strip("\n").split("\n\n")
square = np.ones((3, 3), dtype=bool)
for block in blocks:
    lines = block.split("\n")
    op = lines[0].split()
    if op[0] == "reconstruct":
        cut = lines.index("mask")
        seed, mask = parse(lines[1:cut]), parse(lines[cut + 1:])
        result = ndimage.binary_propagation(seed & mask, structure=square, mask=mask)
    else:
        image = parse(lines[1:])
        if op[0] == "erode3x3":
            result = ndimage.binary_erosion(image, structure=square, border_value=0)
        elif op[0] == "dilate3x3":
            result = ndimage.binary_dilation(image, structure=square, border_value=0)
        else:
            w, h, ox, oy = map(int, op[1:])
            result = rectangle(image, w, h, ox, oy, op[0] == "erode")
    for row in result:
        print("".join("1" if v else "." for v in row))
    print()
