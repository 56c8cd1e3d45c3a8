/*
 * Manages the heap text a tagged value may own: Clear releases it and assignment duplicates it,
 * while other types are copied as raw bits.
 */
#include "app/config/xvariant.h"

#include <cstring>

CXVariant::~CXVariant() { Clear(); }

void CXVariant::Clear() {
    if (type == Text) delete[] value.text;
    // Resetting the tag keeps a second Clear, such as the destructor's, from deleting the text
    // again.
    type = Empty;
    value.bits = 0;
}

CXVariant& CXVariant::operator=(const CXVariant& other) {
    if (&other == this) return *this;  // releasing first would lose the text
    Clear();
    type = other.type;
    if (type == Text)
        CopyString(other.value.text);
    else
        value.bits = other.value.bits;
    return *this;
}

void CXVariant::CopyString(const char* text) {
    if (!text) text = "";
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    value.text = copy;
}
