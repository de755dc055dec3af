// CVectorFast: the growable array of the library. Elements lie contiguous in one block obtained
// with realloc; when the block moves, the elements move with it as raw bytes, so every element
// type must survive a bitwise relocation. No index or count is checked.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <class T, int32_t CHUNK_SIZE = 256>
class CVectorFast {
public:
    explicit CVectorFast(int32_t n = 0) : m_pData(nullptr), m_lCapacity(0), m_lSize(0) { resize(n); }
    // Copies the elements; the block is never shared.
    CVectorFast(const CVectorFast& other) : m_pData(nullptr), m_lCapacity(0), m_lSize(0) { *this = other; }
    virtual ~CVectorFast() { clear(); }

    // Makes room for at least n elements; the block never shrinks.
    void reserve(int32_t n)
    {
        if (m_lCapacity >= n)
            return;
        if (n < CHUNK_SIZE)
            n = CHUNK_SIZE;
        void* block = std::realloc(static_cast<void*>(m_pData), static_cast<size_t>(n) * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        m_pData = static_cast<T*>(block);
        m_lCapacity = n;
    }

    void resize(int32_t n)
    {
        reserve(n);
        if (m_lSize < n) {
            for (int32_t i = m_lSize; i < n; ++i)
                new (static_cast<void*>(m_pData + i)) T;
        } else {
            destroy(m_lSize - n, n);
        }
        m_lSize = n;
    }

    // Destroys every element and frees the block. While the elements are being destroyed the
    // array already reads as empty and blockless.
    void clear()
    {
        int32_t size = m_lSize;
        m_lCapacity = 0;
        m_lSize = 0;
        if (m_pData) {
            T* block = m_pData;
            m_pData = nullptr;
            if (!std::is_trivially_destructible<T>::value)
                for (int32_t i = 0; i < size; ++i)
                    block[i].~T();
            std::free(static_cast<void*>(block));
        }
    }

    void push_back(const T& value)
    {
        if (m_lSize >= m_lCapacity)
            reserve(m_lSize < 2 * CHUNK_SIZE ? m_lSize + CHUNK_SIZE : m_lSize + m_lSize / 2);
        new (static_cast<void*>(m_pData + m_lSize)) T(value);
        ++m_lSize;
    }

    // Inserts a copy of value before element i (0 <= i <= size).
    void insert(int32_t i, const T& value)
    {
        reserve(m_lSize + 1);
        if (m_lSize > 0)
            std::memmove(static_cast<void*>(m_pData + i + 1), static_cast<const void*>(m_pData + i),
                         static_cast<size_t>(m_lSize - i) * sizeof(T));
        ++m_lSize;
        new (static_cast<void*>(m_pData + i)) T(value);
    }

    // Removes element i, keeping the order of the rest.
    void erase(int32_t i)
    {
        m_pData[i].~T();
        --m_lSize;
        if (m_lSize > 0)
            std::memmove(static_cast<void*>(m_pData + i), static_cast<const void*>(m_pData + i + 1),
                         static_cast<size_t>(m_lSize - i) * sizeof(T));
    }

    CVectorFast& operator=(const CVectorFast& other)
    {
        const int32_t k = other.m_lSize;
        reserve(k);
        if (m_lSize < k) {
            for (int32_t i = 0; i < m_lSize; ++i)
                m_pData[i] = other.m_pData[i];
            int32_t i = m_lSize;
            m_lSize = k;
            for (; i < k; ++i)
                new (static_cast<void*>(m_pData + i)) T(other.m_pData[i]);
        } else {
            for (int32_t i = 0; i < k; ++i)
                m_pData[i] = other.m_pData[i];
            destroy(m_lSize - k, k);
            m_lSize = k;
        }
        return *this;
    }

    CVectorFast& operator+=(const CVectorFast& other)
    {
        const int32_t k = other.m_lSize;
        reserve(m_lSize + k);
        for (int32_t i = 0; i < k; ++i) {
            new (static_cast<void*>(m_pData + m_lSize)) T(other.m_pData[i]);
            ++m_lSize;
        }
        return *this;
    }

    T* begin() { return m_lSize <= 0 ? nullptr : m_pData; }
    T* end() { return m_lSize <= 0 ? nullptr : m_pData + m_lSize; }
    const T* begin() const { return m_lSize <= 0 ? nullptr : m_pData; }
    const T* end() const { return m_lSize <= 0 ? nullptr : m_pData + m_lSize; }
    T& front() { return m_pData[0]; }
    const T& front() const { return m_pData[0]; }
    T& back() { return m_pData[m_lSize - 1]; }
    const T& back() const { return m_pData[m_lSize - 1]; }
    int32_t size() const { return m_lSize; }
    // Number of slots of the block (the array's own bookkeeping; tests read it).
    int32_t capacity() const { return m_lCapacity; }
    T& operator[](int32_t lIndex) { return m_pData[lIndex]; }
    const T& operator[](int32_t lIndex) const { return m_pData[lIndex]; }

protected:
    // Destroys count elements from index first up, in ascending order.
    void destroy(int32_t count, int32_t first)
    {
        if (!std::is_trivially_destructible<T>::value)
            for (int32_t i = 0; i < count; ++i)
                m_pData[first + i].~T();
    }

    T* m_pData;
    int32_t m_lCapacity;
    int32_t m_lSize;
};
