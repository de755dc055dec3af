// Written by make_median_networks.py; do not edit.
#pragma once

// The median of v[0] .. v[8] (index 4 of the sorted values): 15 exchanges and 8 lone
// minima or maxima, stored through median. The values are left in any order.
template <class V>
FX_INLINE void Median9Network(V *v, V *median)
{
    Exchange(v[1], v[2]);
    Exchange(v[3], v[4]);
    Exchange(v[5], v[6]);
    Exchange(v[7], v[8]);
    Exchange(v[1], v[3]);
    Exchange(v[2], v[4]);
    Exchange(v[5], v[7]);
    Exchange(v[6], v[8]);
    Exchange(v[2], v[3]);
    Exchange(v[6], v[7]);
    Exchange(v[0], v[4]);
    Exchange(v[0], v[2]);
    Exchange(v[0], v[1]);
    Exchange(v[2], v[3]);
    Exchange(v[6], v[7]);
    v[8] = Max(v[0], v[8]);
    v[5] = Max(v[1], v[5]);
    v[6] = Max(v[2], v[6]);
    v[3] = Min(v[3], v[7]);
    v[4] = Min(v[4], v[8]);
    v[5] = Max(v[3], v[5]);
    v[4] = Min(v[4], v[6]);
    v[4] = Min(v[4], v[5]);
    *median = v[4];
}

// The median of v[0] .. v[24] (index 12 of the sorted values): 90 exchanges and 24 lone
// minima or maxima, stored through median. The values are left in any order.
template <class V>
FX_INLINE void Median25Network(V *v, V *median)
{
    Exchange(v[1], v[2]);
    Exchange(v[3], v[4]);
    Exchange(v[5], v[6]);
    Exchange(v[7], v[8]);
    Exchange(v[9], v[10]);
    Exchange(v[11], v[12]);
    Exchange(v[13], v[14]);
    Exchange(v[15], v[16]);
    Exchange(v[17], v[18]);
    Exchange(v[19], v[20]);
    Exchange(v[21], v[22]);
    Exchange(v[23], v[24]);
    Exchange(v[1], v[3]);
    Exchange(v[2], v[4]);
    Exchange(v[5], v[7]);
    Exchange(v[6], v[8]);
    Exchange(v[9], v[11]);
    Exchange(v[10], v[12]);
    Exchange(v[13], v[15]);
    Exchange(v[14], v[16]);
    Exchange(v[17], v[19]);
    Exchange(v[18], v[20]);
    Exchange(v[21], v[23]);
    Exchange(v[22], v[24]);
    Exchange(v[2], v[3]);
    Exchange(v[6], v[7]);
    Exchange(v[10], v[11]);
    Exchange(v[14], v[15]);
    Exchange(v[18], v[19]);
    Exchange(v[22], v[23]);
    Exchange(v[0], v[4]);
    Exchange(v[5], v[9]);
    Exchange(v[6], v[10]);
    Exchange(v[7], v[11]);
    Exchange(v[8], v[12]);
    Exchange(v[13], v[17]);
    Exchange(v[14], v[18]);
    Exchange(v[15], v[19]);
    Exchange(v[16], v[20]);
    Exchange(v[0], v[2]);
    Exchange(v[7], v[9]);
    Exchange(v[8], v[10]);
    Exchange(v[15], v[17]);
    Exchange(v[16], v[18]);
    Exchange(v[0], v[1]);
    Exchange(v[2], v[3]);
    Exchange(v[6], v[7]);
    Exchange(v[8], v[9]);
    Exchange(v[10], v[11]);
    Exchange(v[14], v[15]);
    Exchange(v[16], v[17]);
    Exchange(v[18], v[19]);
    Exchange(v[22], v[23]);
    Exchange(v[0], v[8]);
    Exchange(v[1], v[9]);
    Exchange(v[2], v[10]);
    Exchange(v[3], v[11]);
    Exchange(v[4], v[12]);
    Exchange(v[13], v[21]);
    Exchange(v[14], v[22]);
    Exchange(v[15], v[23]);
    Exchange(v[16], v[24]);
    Exchange(v[1], v[5]);
    Exchange(v[2], v[6]);
    Exchange(v[3], v[7]);
    Exchange(v[4], v[8]);
    Exchange(v[17], v[21]);
    Exchange(v[18], v[22]);
    Exchange(v[19], v[23]);
    Exchange(v[20], v[24]);
    Exchange(v[0], v[2]);
    Exchange(v[3], v[5]);
    Exchange(v[4], v[6]);
    Exchange(v[7], v[9]);
    Exchange(v[8], v[10]);
    Exchange(v[15], v[17]);
    Exchange(v[16], v[18]);
    Exchange(v[19], v[21]);
    Exchange(v[20], v[22]);
    Exchange(v[0], v[1]);
    Exchange(v[2], v[3]);
    Exchange(v[4], v[5]);
    Exchange(v[6], v[7]);
    Exchange(v[8], v[9]);
    Exchange(v[10], v[11]);
    Exchange(v[14], v[15]);
    Exchange(v[16], v[17]);
    Exchange(v[18], v[19]);
    Exchange(v[20], v[21]);
    Exchange(v[22], v[23]);
    v[16] = Max(v[0], v[16]);
    v[17] = Max(v[1], v[17]);
    v[18] = Max(v[2], v[18]);
    v[19] = Max(v[3], v[19]);
    v[20] = Max(v[4], v[20]);
    v[5] = Min(v[5], v[21]);
    v[6] = Min(v[6], v[22]);
    v[7] = Min(v[7], v[23]);
    v[8] = Min(v[8], v[24]);
    v[13] = Max(v[5], v[13]);
    v[14] = Max(v[6], v[14]);
    v[15] = Max(v[7], v[15]);
    v[16] = Max(v[8], v[16]);
    v[9] = Min(v[9], v[17]);
    v[10] = Min(v[10], v[18]);
    v[11] = Min(v[11], v[19]);
    v[12] = Min(v[12], v[20]);
    v[13] = Max(v[9], v[13]);
    v[14] = Max(v[10], v[14]);
    v[11] = Min(v[11], v[15]);
    v[12] = Min(v[12], v[16]);
    v[13] = Max(v[11], v[13]);
    v[12] = Min(v[12], v[14]);
    v[12] = Min(v[12], v[13]);
    *median = v[12];
}

