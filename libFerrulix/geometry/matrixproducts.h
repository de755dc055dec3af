// Products of dense matrices, each a matrix of its own computed in its constructor:
// CTranspose (A^T), CMultiply (A B), CMultiplyTrans (A B^T) and CTransMultiply (A^T B). Sums
// start at 0.0 and run over the summed index in increasing order. Disagreeing dimensions are
// refused by throwing E_INVALIDARG (callers inside the library catch every exception).
#pragma once

#include "runtime/matrix.h"
#include "runtime/status.h"

#include <cstdint>

class CTranspose : public CMatrixT<double>
{
public:
    explicit CTranspose(const CMatrixT<double> &a) : CMatrixT<double>(a.Columns(), a.Rows())
    {
        for (int32_t i = 0; i < m_lRows; ++i)
            for (int32_t j = 0; j < m_lColumns; ++j)
                (*this)(i, j) = a(j, i);
    }
};

class CMultiply : public CMatrixT<double>
{
public:
    CMultiply(const CMatrixT<double> &a, const CMatrixT<double> &b) : CMatrixT<double>(a.Rows(), b.Columns())
    {
        if (a.Columns() != b.Rows())
            throw int32_t(E_INVALIDARG);
        for (int32_t i = 0; i < m_lRows; ++i)
            for (int32_t j = 0; j < m_lColumns; ++j) {
                double sum = 0.0;
                for (int32_t k = 0; k < a.Columns(); ++k)
                    sum += a(i, k) * b(k, j);
                (*this)(i, j) = sum;
            }
    }
};

class CMultiplyTrans : public CMatrixT<double>
{
public:
    CMultiplyTrans(const CMatrixT<double> &a, const CMatrixT<double> &b) : CMatrixT<double>(a.Rows(), b.Rows())
    {
        if (a.Columns() != b.Columns())
            throw int32_t(E_INVALIDARG);
        for (int32_t i = 0; i < m_lRows; ++i)
            for (int32_t j = 0; j < m_lColumns; ++j) {
                double sum = 0.0;
                for (int32_t k = 0; k < a.Columns(); ++k)
                    sum += a(i, k) * b(j, k);
                (*this)(i, j) = sum;
            }
    }
};

class CTransMultiply : public CMatrixT<double>
{
public:
    CTransMultiply(const CMatrixT<double> &a, const CMatrixT<double> &b) : CMatrixT<double>(a.Columns(), b.Columns())
    {
        if (a.Rows() != b.Rows())
            throw int32_t(E_INVALIDARG);
        for (int32_t i = 0; i < m_lRows; ++i)
            for (int32_t j = 0; j < m_lColumns; ++j) {
                double sum = 0.0;
                for (int32_t k = 0; k < a.Rows(); ++k)
                    sum += a(k, i) * b(k, j);
                (*this)(i, j) = sum;
            }
    }
};
