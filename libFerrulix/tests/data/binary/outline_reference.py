#!/usr/bin/python3
"""Outline reference for tst_blobcontour: reads bitmaps written as lines of 0/1 characters (a
blank line after each), labels each with scipy.ndimage.label for 8- and 4-connectivity and
prints, per bitmap and connectivity, one line per blob in order of its first pixel in raster
order: the blob's area with its holes filled (scipy.ndimage.binary_fill_holes, background
4-connected for 8-connected blobs and 8-connected for 4-connected ones), which is the area the
blob's outer outline encloses.
"""
import argparse
import numpy as np
from scipy import ndimage

parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
parser.add_argument("input", help="the file of bitmaps")
ARGS = parser.parse_args()

text = open(ARGS.input).read().strip("\n").split("\n\n")
eight = np.ones((3, 3), dtype=int)
four = ndimage.generate_binary_structure(2, 1)
for block in text:
    image = np.array([[c == "1" for c in row] for row in block.split("\n")], dtype=bool)
    for structure, background in ((eight, four), (four, eight)):
        labels, n = ndimage.label(image, structure=structure)
        flat = labels.ravel()
        seen = {}
        for i in np.flatnonzero(flat):
            if flat[i] not in seen:
                seen[flat[i]] = i
        order = sorted(seen, key=lambda k: seen[k])
        print("bitmap %d" % len(order))
        for k in order:
            # pad so that the frame's border is outside, as it is for the outline
            mask = np.pad(labels == k, 1)
            filled = ndimage.binary_fill_holes(mask, structure=background)
            print("%d" % int(filled.sum()))
