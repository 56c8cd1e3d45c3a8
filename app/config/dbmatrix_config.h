// The states that the block-member matrix view of chan analysis shows (DBMatrix.xml): one list
// for its stroke mode and one for its fractal mode. Read from the system folder, then the user
// folder, whose sections replace the system's lists whole; never written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MatrixItem {
    int32_t val = 0;   // the value by which the view knows the state
    std::string name;  // short label
    std::string txt;   // description

    friend bool operator==(const MatrixItem&, const MatrixItem&) = default;
};

class CDBMatrixConfig {
public:
    void Load();
    // The value of the first item of that name; 0 when none.
    static int32_t FindValue(const std::vector<MatrixItem>& items, const std::string& name);

    std::vector<MatrixItem> StrokeItems;   // "SingItemsBI"
    std::vector<MatrixItem> FractalItems;  // "SingItemsFX"
};
