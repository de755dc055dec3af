#!/usr/bin/python3
"""Structuring-element reference for tst_thinning: reads blocks separated by blank lines, each
a line "points x,y x,y ..." followed by the bitmap as lines of 0/1 characters, and prints per
block two lines: the erosion (pixel set when every point (x, y) hits a set pixel at
(column + x, row + y)) and the dilation (some point has a set pixel at (column - x, row - y)),
each as the rows' characters joined by "/". Outside the bitmap counts as clear; both are built
from numpy shifts of the whole array.
"""
import argparse
import numpy as np

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("input", help="the file of blocks")
ARGS = parser.parse_args()


def shifted(image, dx, dy):
    """out[r, c] = image[r + dy, c + dx], clear outside."""
    h, w = image.shape
    out = np.zeros_like(image)
    if abs(dx) >= w or abs(dy) >= h:
        return out
    src = image[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)]
    out[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)] = src
    return out


def text(image):
    return "/".join("".join("1" if v else "." for v in row) for row in image)


for block in open(ARGS.input).read().strip("\n").split("\n\n"):
    lines = block.split("\n")
    points = [tuple(int(v) for v in p.split(",")) for p in lines[0].split()[1:]]
    image = np.array([[c == "1" for c in row] for row in lines[1:]], dtype=bool)
    erosion = np.ones_like(image)
    dilation = np.zeros_like(image)
    for x, y in points:
        erosion &= shifted(image, x, y)
        dilation |= shifted(image, -x, -y)
    print(text(erosion))
    print(text(dilation))
