// The formula library, the indicator templates and the two asynchronous calculators, as far as
// the frame and the start-up use them. Formulas are not run by the program yet: the library is
// empty and a calculator only keeps whether it was started.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct TAF_StudyInfo {
    std::string name;         // code page 936
    std::string description;  // code page 936
    unsigned flags = 0;       // bits 0 and 1: offered by the keyboard wizard
};

class TAF_Manager {
public:
    bool LoadStudies() { return true; }
    bool LoadParams() { return true; }
    bool LoadDrawHide() { return true; }
    bool LoadShowSchemes() { return true; }
    void GetAllStudies(std::vector<std::shared_ptr<TAF_StudyInfo>>& studies) const { studies.clear(); }
};

class TAF_TemplateManager {
public:
    bool Load() { return true; }
};

class TAF_AsynCalc {
public:
    bool Start();
    void Stop();
    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
};

class TAF_AsynCalcTagging : public TAF_AsynCalc {};
class TAF_AsynCalcMatrix : public TAF_AsynCalc {};
