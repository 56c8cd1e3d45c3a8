// One typed value for the number formatter: a type tag and 8 bytes holding the value in their
// low bytes, or for a text a pointer to the variant's own zero-terminated copy (code page 936).
// Copies never share a text.
#pragma once

#include <cstdint>

class CXVariant {
public:
    enum Tag : uint8_t {
        Empty = 0,
        Char = 1,
        Int = 2,
        Long = 3,
        UInt = 4,
        Short = 5,
        UShort = 6,
        ULong = 7,
        Int64 = 8,
        Float = 9,
        Double = 10,
        Text = 11,
    };
    union Value {
        char c;
        int32_t i;
        uint32_t u;
        int16_t s;
        uint16_t us;
        int64_t i64;
        float f;
        double d;
        char* text;
        uint64_t bits;
    };

    CXVariant() = default;
    CXVariant(const CXVariant& other) { *this = other; }
    CXVariant& operator=(const CXVariant& other);
    virtual ~CXVariant();

    // Makes the value a new copy of `text` (null copies the empty text). Leaves the tag alone and
    // does not release an earlier text: the caller does that and sets Text first.
    void CopyString(const char* text);
    // Releases a text value and leaves the variant empty with a zero value.
    void Clear();

    uint8_t type = Empty;
    Value value{.bits = 0};
};
