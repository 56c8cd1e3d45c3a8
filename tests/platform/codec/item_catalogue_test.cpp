#include "platform/codec/item_catalogue.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned char I8 = 1, U8 = 2, I16 = 3, U16 = 4, I32 = 5, U32 = 6, F32 = 9, F64 = 11,
                        DATE = 12, TIME = 13, TEXT = 15;
constexpr unsigned char ANY = 0;  // the type is the catalogue's choice; only presence counts

struct used_item {
    unsigned short item;
    unsigned char type;
};

// Every item number that the system reads or writes by number, with the type where the
// data's own description fixes it.
constexpr used_item used_items[] = {
    // Symbol and section tables, snapshot heads.
    {1, U8}, {2, TEXT}, {3, TEXT}, {4, U16}, {5, TEXT}, {6, U8}, {10, ANY}, {11, U16}, {12, U8},
    {13, U8}, {14, TEXT}, {15, TEXT}, {16, TEXT}, {18, I32}, {19, TEXT}, {21, TIME}, {22, TEXT},
    // Analysis type, signals, block rankings.
    {23, U16}, {24, ANY}, {25, U16}, {27, F32}, {29, U32}, {30, U32},
    // Snapshot, bars and their computed items.
    {101, TIME}, {102, DATE}, {103, F32}, {104, F32}, {105, F32}, {106, F32}, {107, F32},
    {108, F32}, {111, ANY}, {112, ANY}, {131, ANY}, {132, ANY}, {133, ANY}, {134, ANY},
    {135, ANY}, {136, ANY}, {137, ANY}, {138, ANY}, {139, ANY}, {140, ANY}, {191, F32},
    {192, F32}, {195, ANY}, {196, ANY}, {198, U8}, {199, U8}, {200, ANY}, {201, F32}, {202, F32},
    {203, ANY}, {204, ANY}, {211, F32}, {212, F64}, {213, ANY}, {214, F32}, {216, F64},
    {221, F32}, {224, ANY}, {225, ANY}, {226, ANY}, {227, ANY}, {228, ANY}, {229, ANY},
    {230, U32}, {231, U32}, {232, U32}, {238, ANY}, {239, ANY}, {240, ANY}, {241, ANY},
    {250, ANY}, {251, ANY}, {252, ANY}, {253, ANY}, {254, ANY}, {255, ANY}, {256, ANY},
    {257, F32}, {259, F32}, {265, ANY}, {270, U8}, {276, ANY}, {289, ANY}, {319, ANY},
    {320, F32}, {321, F32}, {322, F64}, {323, F64}, {324, F64}, {336, F64}, {337, U8},
    {340, ANY}, {341, ANY}, {348, ANY}, {349, ANY}, {350, ANY},
    // History bars.
    {1000, I32}, {1001, F32}, {1002, F32}, {1003, DATE},
    {1106, ANY}, {1107, ANY}, {1108, ANY}, {1123, ANY}, {1124, ANY}, {1129, ANY}, {1130, ANY},
    {2051, ANY},
    // Analysis snapshot: the user-formula copies of 6000 to 6009 are one signed byte.
    {6000, I8}, {6001, I8}, {6002, I8}, {6003, I8}, {6004, I8}, {6008, I8}, {6009, I8},
    {6010, ANY}, {6011, ANY},
    // Analysis history: read as unsigned 16-bit; the derived percentages are floats.
    {7000, U16}, {7001, U16}, {7002, U16}, {7003, U16}, {7004, U16}, {7005, U16}, {7006, U16},
    {7007, U16}, {7008, U16}, {7009, U16}, {7010, U16}, {7011, U16}, {7012, U16}, {7013, U16},
    {7014, U16}, {7015, U16}, {7016, U16}, {7017, U16}, {7018, U16}, {7019, U16}, {7020, U16},
    {7021, U16}, {7022, U16}, {7023, U16}, {7024, U16}, {7025, F32}, {7026, F32}, {7027, F32},
    {7028, F32},
};

unsigned expected_width(unsigned char type) {
    switch (type) {
        case I8: case U8: return 1;
        case I16: case U16: return 2;
        case I32: case U32: case F32: case DATE: case TIME: return 4;
        case F64: return 8;
        default: return 0;
    }
}

TEST(ItemCatalogue, HoldsEveryItemTheSystemUsesWithItsStatedType) {
    for (const used_item& u : used_items) {
        SCOPED_TRACE(u.item);
        unsigned char type = 0, width = 0;
        ASSERT_TRUE(dm_get_itemno_type_info(u.item, type, width));
        if (u.type != ANY) {
            EXPECT_EQ(type, u.type);
        }
        if (type == TEXT) {
            EXPECT_GE(width, 2);  // room for at least one character and the zero
        } else {
            EXPECT_EQ(width, expected_width(type)) << "type " << int(type);
        }
    }
}

TEST(ItemCatalogue, RefusesNumbersItDoesNotHoldAndLeavesTheOutputs) {
    // 0 is no item; 12345 is known to be absent; 30000 and up belong to the run-time
    // registry; 40001 and 46001 are registry items, not catalogue items.
    for (unsigned short item : {0, 7, 100, 109, 1999, 6005, 7029, 12345, 29999, 30000, 40001,
                                46001, 65535}) {
        SCOPED_TRACE(item);
        unsigned char type = 77, width = 88;
        EXPECT_FALSE(dm_get_itemno_type_info(item, type, width));
        EXPECT_EQ(type, 77);
        EXPECT_EQ(width, 88);
    }
}

}  // namespace
