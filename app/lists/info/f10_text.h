// A company-information page as lines and sections: lines are cut at line feeds only (a
// carriage return stays part of its line), blank lines vanish, and a line that starts with
// "☆", 2 to 6 characters and a second "☆" opens a section of that title.
#pragma once

#include "platform/win/geometry.h"

#include <string>
#include <vector>

struct F10Line {
    size_t start = 0;
    int count = -1;  // -1: to the end of the text
};

struct F10Section {
    std::wstring title;
    int line = 0;
    RECT rect{};  // where the title was last drawn; empty until then
};

struct F10Text {
    std::wstring text;
    std::vector<F10Line> lines;
    std::vector<F10Section> sections;

    // Takes the text and splits it (lines and sections replaced).
    void Split(std::wstring page);
    // The characters of line `index`; false outside the lines.
    bool GetLine(int index, std::wstring_view& line) const;
};
