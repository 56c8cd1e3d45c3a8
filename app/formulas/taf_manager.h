// The formula manager: every system and user formula of the program. Loading the user's
// formulas is not built yet, so the list stays empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TAF_StudyInfo {
    std::string name;         // code page 936
    std::string description;  // code page 936
    std::uint32_t flags = 0;  // bits 0 and 1: offered by the keyboard wizard
};

class TAF_Manager {
public:
    // Every formula held, in the manager's order.
    void GetAllStudies(std::vector<std::shared_ptr<TAF_StudyInfo>>& studies) const;

private:
    std::vector<std::shared_ptr<TAF_StudyInfo>> m_studies;
};
