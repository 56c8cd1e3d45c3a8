// "选择矩阵周期": the periods (history types) the indicator matrix shows, ticked on check boxes;
// at most eight are kept.
#pragma once

#include "platform/winui/dialog.h"

#include <cstdint>
#include <vector>

class CMatrixCycleDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 189;
    static constexpr size_t kMaxCycles = 8;

    struct Box {
        int control;
        const wchar_t* text;
        uint16_t type;
    };
    // The boxes in the order OK collects them.
    static const std::vector<Box>& Boxes();

    explicit CMatrixCycleDlg(CWnd* parent);

    void SetCycles(const std::vector<uint16_t>& cycles) { m_cycles = cycles; }
    const std::vector<uint16_t>& GetCycles() const { return m_cycles; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<uint16_t> m_cycles;
};
