// "保存指标模板": saves the K-line chart's windows and overlay formulas as an indicator template,
// under a new name or over an existing template, optionally bound to the chart's period.
#pragma once

#include "platform/winui/dialog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CSaveTATemplateDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 161;
    enum : int { kName = 1003, kTemplates = 1062, kBindPeriod = 1066 };

    explicit CSaveTATemplateDlg(CWnd* parent = nullptr);

    void SetHisType(uint16_t his_type) { m_hisType = his_type; }
    void SetWindowStudies(const std::vector<std::string>& studies) { m_windowStudies = studies; }
    void SetWindowFormulas(const std::vector<std::pair<int32_t, std::string>>& formulas) { m_overlays = formulas; }
    // Preset before the dialog opens; the name saved under after OK.
    void SetName(const CString& name) { m_name = name; }
    const CString& GetName() const { return m_name; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    uint16_t m_hisType = 0;
    std::vector<std::string> m_windowStudies;
    std::vector<std::pair<int32_t, std::string>> m_overlays;
    CString m_name;
};
