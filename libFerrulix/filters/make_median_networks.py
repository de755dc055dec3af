#!/usr/bin/python3
"""Writes mediannetworks.h: selection networks for the median of 9 and of 25 values.

Each network is Batcher's odd-even merge sort of the next power of two, the inputs padded with
minus and plus infinity on either side, the steps on padding worked out in advance and every
step that cannot reach the median's wire dropped (a step whose other output is not needed
becomes a lone minimum or maximum). The median networks are checked here by the 0-1 principle
over every input of zeros and ones.

    /usr/bin/python3 make_median_networks.py > mediannetworks.h
"""
import argparse
import sys

import numpy as np


def batcher(n):
    pairs = []
    p = 1
    while p < n:
        k = p
        while k >= 1:
            for j in range(k % p, n - k, 2 * k):
                for i in range(0, k):
                    if (i + j) // (2 * p) == (i + j + k) // (2 * p):
                        pairs.append((i + j, i + j + k))
            k //= 2
        p *= 2
    return pairs


def network(n):
    size = 1
    while size < n:
        size *= 2
    low = (size - n) // 2
    wires = [('c', -1)] * low + [('v', i) for i in range(n)] + [('c', 1)] * (size - n - low)
    steps = []
    for a, b in batcher(size):
        wa, wb = wires[a], wires[b]
        if wa[0] == 'c' or wb[0] == 'c':
            # a constant goes to its side without a comparison
            key = lambda w: (w[1] if w[0] == 'c' else 0)
            if key(wa) > key(wb):
                wires[a], wires[b] = wb, wa
            continue
        steps.append((wa[1], wb[1]))
    out = wires[n // 2 + low][1]
    need, kept = {out}, []
    for a, b in reversed(steps):
        if a in need or b in need:
            kept.append((a, b, a in need, b in need))
            need.update((a, b))
    kept.reverse()
    return kept, out


def check(n, kept, out):
    total = 1 << n
    chunk = 1 << 20
    for start in range(0, total, chunk):
        m = np.arange(start, min(total, start + chunk), dtype=np.uint64)
        v = [((m >> np.uint64(i)) & np.uint64(1)).astype(np.uint8) for i in range(n)]
        ones = sum(x.astype(np.int32) for x in v)
        for a, b, _, _ in kept:
            v[a], v[b] = np.minimum(v[a], v[b]), np.maximum(v[a], v[b])
        # index n // 2 of the sorted values is 1 exactly when at most n // 2 of them are 0
        if not (v[out] == (ones >= n - n // 2)).all():
            sys.exit('network for %d values is wrong' % n)


def emit(n, name):
    kept, out = network(n)
    check(n, kept, out)
    full = sum(1 for k in kept if k[2] and k[3])
    print('// The median of v[0] .. v[%d] (index %d of the sorted values): %d exchanges and %d lone'
          % (n - 1, n // 2, full, len(kept) - full))
    print('// minima or maxima, stored through median. The values are left in any order.')
    print('template <class V>')
    print('FX_INLINE void %s(V *v, V *median)' % name)
    print('{')
    for a, b, na, nb in kept:
        if na and nb:
            print('    Exchange(v[%d], v[%d]);' % (a, b))
        elif na:
            print('    v[%d] = Min(v[%d], v[%d]);' % (a, a, b))
        else:
            print('    v[%d] = Max(v[%d], v[%d]);' % (b, a, b))
    print('    *median = v[%d];' % out)
    print('}')
    print()


argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
print('// Written by make_median_networks.py; do not edit.')
print('#pragma once')
print()
emit(9, 'Median9Network')
emit(25, 'Median25Network')
