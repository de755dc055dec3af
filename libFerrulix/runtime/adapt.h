// CAdapt and VECTOR: lists of smart interface pointers on the growable array. Every element
// owns one reference on its object.
#pragma once

#include "runtime/vectorfast.h"

// Holds one smart pointer. It has no address-of operator of its own, so taking a holder's
// address leaves its smart pointer alone.
template <class T>
class CAdapt {
public:
    CAdapt() {}
    CAdapt(const T& p) : m_ptr(p) {}
    CAdapt(const CAdapt& other) : m_ptr(other.m_ptr) {}
    CAdapt& operator=(const CAdapt& other)
    {
        m_ptr = other.m_ptr;
        return *this;
    }
    ~CAdapt() {}
    operator T&() { return m_ptr; }
    operator const T&() const { return m_ptr; }

    T m_ptr;
};

template <class T>
class VECTOR : public CVectorFast<CAdapt<T>, 256> {
    typedef CVectorFast<CAdapt<T>, 256> Base;

public:
    VECTOR() : Base(0) {}
    ~VECTOR() override {}

    // The temporary copy is made before the block may move, so an element of this vector can
    // be appended to it.
    void push_back(const T& p)
    {
        CAdapt<T> temporary(p);
        Base::push_back(temporary);
    }

    T& operator[](unsigned int i) { return Base::operator[](static_cast<int32_t>(i)).m_ptr; }
    const T& operator[](unsigned int i) const { return Base::operator[](static_cast<int32_t>(i)).m_ptr; }

    VECTOR& operator=(const VECTOR& other)
    {
        Base::operator=(other);
        return *this;
    }
};
