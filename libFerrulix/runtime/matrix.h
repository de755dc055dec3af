// CMatrixT<double>: the dense matrix of the numerical code. Values row after row in one block,
// a 0-based row table for the accessors and a shifted one for the 1-based view
// [1..rows][1..columns] of the numerical routines. No index is checked.
#pragma once

#include "runtime/vectorfast.h"

#include <cstdint>

template <class T>
class CMatrixT {
public:
    CMatrixT() : m_vElements(0), m_vRows(0), m_ppRows(nullptr), m_vRowsOneBased(0), m_lRows(0), m_lColumns(0)
    {
        Create(0, 0);
    }
    // The values are not written.
    CMatrixT(int32_t rows, int32_t columns)
        : m_vElements(0), m_vRows(0), m_ppRows(nullptr), m_vRowsOneBased(0), m_lRows(0), m_lColumns(0)
    {
        Create(rows, columns);
    }
    CMatrixT(int32_t rows, int32_t columns, T value)
        : m_vElements(0), m_vRows(0), m_ppRows(nullptr), m_vRowsOneBased(0), m_lRows(0), m_lColumns(0)
    {
        Create(rows, columns);
        *this = value;
    }
    CMatrixT(const CMatrixT& other)
        : m_vElements(0), m_vRows(0), m_ppRows(nullptr), m_vRowsOneBased(0), m_lRows(0), m_lColumns(0)
    {
        *this = other;
    }
    // The arrays go in reverse order of construction.
    ~CMatrixT() {}

    // Sizes (or re-sizes) the matrix; values already in the block stay where they are, every
    // row pointer is rebuilt. Returns 0.
    int32_t Create(int32_t rows, int32_t columns)
    {
        m_lRows = rows;
        m_lColumns = columns;
        m_vElements.resize(rows * columns);
        m_vRows.resize(rows);
        m_ppRows = m_vRows.begin();
        m_vRowsOneBased.resize(rows);
        for (int32_t r = 0; r < rows; ++r) {
            m_vRows[r] = m_vElements.begin() + static_cast<int64_t>(r) * columns;
            m_vRowsOneBased[r] = m_vRows[r] - 1;
        }
        return 0;
    }

    CMatrixT& operator=(T value)
    {
        for (int32_t i = 0; i < m_vElements.size(); ++i)
            m_vElements[i] = value;
        return *this;
    }

    CMatrixT& operator=(const CMatrixT& other)
    {
        Create(other.m_lRows, other.m_lColumns);
        for (int32_t i = 0; i < m_vElements.size(); ++i)
            m_vElements[i] = other.m_vElements[i];
        return *this;
    }

    T& operator()(int32_t row, int32_t column) { return m_ppRows[row][column]; }
    T operator()(int32_t row, int32_t column) const { return m_ppRows[row][column]; }

    // The 1-based view of a matrix with at least one row.
    operator T**() { return m_vRowsOneBased.begin() - 1; }

    int32_t Rows() const { return m_lRows; }
    int32_t Columns() const { return m_lColumns; }

    CVectorFast<T, 256> m_vElements;
    CVectorFast<T*, 256> m_vRows;
    T** m_ppRows;
    CVectorFast<T*, 256> m_vRowsOneBased;
    int32_t m_lRows;
    int32_t m_lColumns;
};
