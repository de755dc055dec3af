#!/usr/bin/python3
"""Expected results of the image filters, computed independently with scipy.ndimage.

Run with Debian's interpreter (/usr/bin/python3, python3-scipy). Writes one text file per case:
a line "width height", then the rows of pixel values. The inputs are fixed pseudo-random
images, also written here, so the files only change when this script changes.

The neighbourhood and median filters read beyond the border mirrored without repeating the edge
pixel: scipy's mode='mirror'. The morphology repeats the edge pixels: mode='nearest'; the
opening and closing keep their first pass on an image extended without limit, so they are
computed here on an input padded far enough with its edge values and cropped back.
"""
import argparse
import os
import numpy as np
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 23, 17


def write(name, image):
    image = np.asarray(image)
    with open(os.path.join(HERE, name + ".txt"), "w") as f:
        f.write("%d %d\n" % (image.shape[1], image.shape[0]))
        for row in image:
            f.write(" ".join(str(int(v)) for v in row) + "\n")


def linear(src, kernel, divisor, low, high, rounded=False):
    acc = ndimage.correlate(src.astype(np.int64), np.array(kernel, dtype=np.int64), mode="mirror")
    if rounded:  # a floating working type: exact quotient, then rounded half up into the pixel
        q = np.floor(acc / float(divisor) + 0.5).astype(np.int64)
    else:  # an integer working type: division toward zero
        q = np.trunc(acc / float(divisor)).astype(np.int64)
    return np.clip(q, low, high)


def disk(r):
    y, x = np.mgrid[-r:r + 1, -r:r + 1]
    return (x * x + y * y) <= r * r


def padded(op, src, footprint):
    pad = 2 * max(footprint.shape)
    big = np.pad(src, pad, mode="edge")
    out = op(big, footprint=footprint, mode="nearest")
    return out[pad:-pad, pad:-pad]


def cases(prefix, src, high, float5x5):
    write(prefix + "_source", src)
    g5 = np.outer([1, 4, 6, 4, 1], [1, 4, 6, 4, 1])
    write(prefix + "_gaussian3x3", linear(src, [[1, 2, 1], [2, 4, 2], [1, 2, 1]], 16, 0, high))
    write(prefix + "_gaussian5x5", linear(src, g5, 256, 0, high, float5x5))
    write(prefix + "_laplacian", linear(src, [[1, 4, 1], [4, -20, 4], [1, 4, 1]], 6, 0, high))
    write(prefix + "_sharpenlow", linear(src, [[0, -1, 0], [-1, 6, -1], [0, -1, 0]], 2, 0, high))
    write(prefix + "_sharpenmedium", linear(src, [[0, -1, 0], [-1, 5, -1], [0, -1, 0]], 1, 0, high))
    write(prefix + "_median3x3", ndimage.median_filter(src, size=3, mode="mirror"))
    write(prefix + "_median5x5", ndimage.median_filter(src, size=(5, 5), mode="mirror"))
    # even sizes: the extra column left of the centre, the extra row above; upper middle value
    write(prefix + "_median4x3", ndimage.median_filter(src, size=(3, 4), mode="mirror"))
    rect = np.ones((3, 5), dtype=bool)  # 5 wide, 3 high
    write(prefix + "_erode5x3", ndimage.grey_erosion(src, footprint=rect, mode="nearest"))
    write(prefix + "_dilate5x3", ndimage.grey_dilation(src, footprint=rect, mode="nearest"))
    write(prefix + "_open5x3", padded(ndimage.grey_opening, src, rect))
    write(prefix + "_close5x3", padded(ndimage.grey_closing, src, rect))
    for r in (3, 5):
        d = disk(r)
        write(prefix + "_erodedisk%d" % r, ndimage.grey_erosion(src, footprint=d, mode="nearest"))
        write(prefix + "_dilatedisk%d" % r, ndimage.grey_dilation(src, footprint=d, mode="nearest"))
        write(prefix + "_opendisk%d" % r, padded(ndimage.grey_opening, src, d))
        write(prefix + "_closedisk%d" % r, padded(ndimage.grey_closing, src, d))


def main():
    rng = np.random.RandomState(20261216)
    # smooth structures plus noise, so that plateaus and edges both occur
    y, x = np.mgrid[0:H, 0:W]
    base = 120 + 80 * np.sin(x / 3.0) * np.cos(y / 4.0)
    u8 = np.clip(base + rng.randint(-40, 41, size=(H, W)), 0, 255).astype(np.uint8)
    u8[5:8, 10:13] = 250  # a bright plateau
    u8[12, 3] = 0  # a dark speck
    cases("u8", u8, 255, False)  # 5x5 sums in 32-bit integers
    u16 = (u8.astype(np.int64) * 257 + rng.randint(0, 200, size=(H, W))).astype(np.uint16)
    cases("u16", u16, 65535, True)  # 5x5 sums in single precision, exact at this size


if __name__ == "__main__":
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    main()
