#!/usr/bin/python3
"""Reference values for tst_linearalgebra and tst_surfacefits, computed with numpy.
Run with /usr/bin/python3 from this folder; the output (linalg.txt) is committed.
Each line: <name> <rows> <columns> <values in row-major order>."""
import argparse

import numpy as np

argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()

rng = np.random.default_rng(20261216)
out = []


def put(name, a):
    a = np.atleast_2d(np.asarray(a, dtype=float))
    out.append('%s %d %d %s' % (name, a.shape[0], a.shape[1], ' '.join(repr(float(v)) for v in a.ravel())))


for case, (m, n) in enumerate([(3, 3), (6, 4), (10, 10), (7, 2)]):
    a = rng.uniform(-5, 5, (m, n))
    b = rng.uniform(-5, 5, m)
    put('svd%d_a' % case, a)
    put('svd%d_b' % case, b)
    put('svd%d_w' % case, np.sort(np.linalg.svd(a, compute_uv=False)))
    put('svd%d_x' % case, np.linalg.lstsq(a, b, rcond=None)[0])

for case, n in enumerate([2, 5, 8]):
    a = rng.uniform(-3, 3, (n, n)) + np.eye(n) * 0.5
    b = rng.uniform(-3, 3, n)
    put('lu%d_a' % case, a)
    put('lu%d_b' % case, b)
    put('lu%d_x' % case, np.linalg.solve(a, b))
    put('lu%d_pinv' % case, np.linalg.pinv(a))
    s = a @ a.T + np.eye(n)
    put('spd%d_a' % case, s)
    put('spd%d_l' % case, np.linalg.cholesky(s))
    put('spd%d_linv' % case, np.linalg.inv(np.linalg.cholesky(s)))
    e = (a + a.T) / 2
    put('sym%d_a' % case, e)
    put('sym%d_values' % case, np.sort(np.linalg.eigvalsh(e))[::-1])

# Least-squares surfaces: noisy samples over a 12 x 9 grid.
xs, ys = np.meshgrid(np.arange(12.0), np.arange(9.0))
x, y = xs.ravel(), ys.ravel()
z = 40 + 3 * x - 2 * y + 0.4 * x * x - 0.3 * x * y + 0.05 * y * y * y + rng.normal(0, 2, x.size)
put('surface_samples', np.vstack([x, y, z]).T)
put('surface_plane', np.linalg.lstsq(np.vstack([x, y, np.ones_like(x)]).T, z, rcond=None)[0])
put('surface_biquadratic',
    np.linalg.lstsq(np.vstack([np.ones_like(x), y, x, y * y, y * x, x * x]).T, z, rcond=None)[0])
put('surface_bicubic',
    np.linalg.lstsq(np.vstack([np.ones_like(x), y, x, y * y, y * x, x * x, y ** 3, y * y * x, y * x * x,
                               x ** 3]).T, z, rcond=None)[0])

# The direct B-spline transform: cubic interpolation coefficients with whole-sample mirroring.
from scipy import ndimage
image = rng.integers(0, 256, (9, 13)).astype(float)
put('spline_image', image)
put('spline_coefficients', ndimage.spline_filter(image, order=3, mode='mirror'))

with open('linalg.txt', 'w') as f:
    f.write('\n'.join(out) + '\n')
