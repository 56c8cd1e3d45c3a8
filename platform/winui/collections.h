// The framework's small collections the program uses: growable arrays and list positions.
#pragma once

#include "platform/win/win.h"

#include <cstddef>
#include <vector>

// An opaque position in a list, as the framework's lists hand out.
struct POSITION__;
using POSITION = POSITION__*;

// Wraps std::vector in the framework's array interface, with signed indexes and sizes converted at
// the border. Reads and writes by index go through at(), which throws std::out_of_range past the
// end, while SetAtGrow and InsertAt first extend the array with value-initialised items.
template <class T, class ARG = const T&>
class CArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // A negative size empties the array; a larger one adds value-initialised items.
    void SetSize(INT_PTR size) { m_items.resize(static_cast<size_t>(size < 0 ? 0 : size)); }
    const T& GetAt(INT_PTR i) const { return m_items.at(static_cast<size_t>(i)); }
    T& ElementAt(INT_PTR i) { return m_items.at(static_cast<size_t>(i)); }
    void SetAt(INT_PTR i, ARG item) { m_items.at(static_cast<size_t>(i)) = item; }
    // Grows the array when the index is past its end.
    void SetAtGrow(INT_PTR i, ARG item) {
        if (i >= GetSize()) SetSize(i + 1);
        m_items[static_cast<size_t>(i)] = item;
    }
    T& operator[](INT_PTR i) { return ElementAt(i); }
    const T& operator[](INT_PTR i) const { return GetAt(i); }
    INT_PTR Add(ARG item) {
        m_items.push_back(item);
        return GetUpperBound();
    }
    void InsertAt(INT_PTR i, ARG item, INT_PTR count = 1) {
        // Fills the gap first: inserting at 5 into 3 items makes 5, then puts the new one at index
        // 5.
        if (i > GetSize()) SetSize(i);
        m_items.insert(m_items.begin() + i, static_cast<size_t>(count), item);
    }
    // The caller keeps i and i + count within the array; erase does not check them.
    void RemoveAt(INT_PTR i, INT_PTR count = 1) { m_items.erase(m_items.begin() + i, m_items.begin() + i + count); }
    void RemoveAll() { m_items.clear(); }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

private:
    std::vector<T> m_items;
};

using CPtrArray = CArray<void*, void*>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;
using CWordArray = CArray<WORD, WORD>;
using CStringArray = CArray<CString, const CString&>;
