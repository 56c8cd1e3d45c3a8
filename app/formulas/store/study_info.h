// One formula of the store and the per-formula user settings kept beside it. Texts are 8-bit
// text in code page 936.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TAF_StudyParam {
    std::string name;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t defaultValue = 0;
};

// The flag word of a formula: where it is drawn, where it comes from, and what compiling found.
enum : uint32_t {
    kStudyMainChart = 0x1,
    kStudySubChart = 0x2,
    kStudySystem = 0x4,
    kStudyUser = 0x8,
    kStudyCleared = 0x10,
    kStudySelect = 0x20,
    kStudyColorKLine = 0x40,
    kStudyTrade = 0x80,
    kStudyAlert = 0x100,
    kStudyTagText = 0x200,
    kStudyDrawMatrix = 0x400,
    kStudyCloud = 0x800,
    kStudySort = 0x1000,
    // Every bit that a compile decides.
    kStudyCompileBits = 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000,
};

struct TAF_StudyInfo {
    std::string name;
    std::string description;
    std::string typePath;  // "<type>/<group>"
    std::string version;
    std::string explanation;
    std::string source;    // always plain in memory
    std::string password;  // empty: not protected
    std::vector<TAF_StudyParam> params;
    std::vector<double> axisLines;
    std::vector<double> auxValues;
    int32_t initWord = 0;
    int32_t axisType = 0;
    uint32_t flags = 0;
    int32_t decimals = 0;
    int32_t reserved1 = 0;
    uint32_t reserved2 = 0;
};

using TAF_StudyPtr = std::shared_ptr<TAF_StudyInfo>;

// One stored parameter set: the values of one formula for one usage key and set id.
struct TAF_ParamSet {
    std::string key;
    uint16_t id = 0;
    std::vector<double> values;
};

// The hidden output lines of one formula.
struct TAF_DrawHide {
    std::string name;
    std::vector<int32_t> lines;
};

struct TAF_ShowScheme {
    std::string name;
    std::vector<int32_t> lines;
    int32_t owner = 0;  // 0 shipped, 1 the user's
    int32_t shortcut = 0;
};

struct TAF_StudySchemes {
    std::string name;
    std::vector<TAF_ShowScheme> schemes;
};
