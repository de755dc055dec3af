#!/usr/bin/python3
"""Independent labelling reference for tst_blobs: reads bitmaps written as lines of 0/1
characters (a blank line after each), labels each with scipy.ndimage.label for 8- and
4-connectivity and prints, per bitmap and connectivity, one line per blob in order of its
first pixel in raster order:
  area left top right bottom xcentroid ycentroid varx vary covxy
"""
import argparse
import numpy as np
from scipy import ndimage

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("input", help="the file of bitmaps")
ARGS = parser.parse_args()

text = open(ARGS.input).read().strip("\n").split("\n\n")
for block in text:
    image = np.array([[c == "1" for c in row] for row in block.split("\n")], dtype=bool)
    for structure in (np.ones((3, 3), dtype=int), ndimage.generate_binary_structure(2, 1)):
        labels, n = ndimage.label(image, structure=structure)
        # order blobs by their first pixel in raster order
        firsts = []
        flat = labels.ravel()
        seen = {}
        for i in np.flatnonzero(flat):
            if flat[i] not in seen:
                seen[flat[i]] = i
        order = sorted(seen, key=lambda k: seen[k])
        slices = ndimage.find_objects(labels)
        print("bitmap %d" % len(order))
        for k in order:
            ys, xs = np.nonzero(labels == k)
            cy, cx = ndimage.center_of_mass(image, labels, k)
            sl = slices[k - 1]
            xs = xs.astype(np.float64)
            ys = ys.astype(np.float64)
            print("%d %d %d %d %d %.12g %.12g %.12g %.12g %.12g" % (
                len(xs), sl[1].start, sl[0].start, sl[1].stop - 1, sl[0].stop - 1, cx, cy,
                np.mean((xs - cx) ** 2), np.mean((ys - cy) ** 2), np.mean((xs - cx) * (ys - cy))))
