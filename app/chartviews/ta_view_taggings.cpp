// The K-line view's cross-period taggings: formulas calculated in periods of their own by the
// background tagging calculator, whose marks and lines the main pane shows. The user adds at
// most five, each unique by (period, formula); the calculations follow the view's symbol and
// ex-rights mode, so the handlers that change those remove the old tasks and queue new ones.
#include "app/chartviews/ta_view.h"

#include "app/charts/ta_study.h"
#include "app/formulas/calc/asyn_calc.h"
#include "app/pages/view_dialogs.h"
#include "platform/winui/winctrl.h"
#include "quote/module/q_events.h"

#include <boost/serialization/singleton.hpp>

namespace {

TAF_AsynCalcTagging& calculator() { return boost::serialization::singleton<TAF_AsynCalcTagging>::get_mutable_instance(); }

TagItem tag_item_of(const TAF_TaggingResult& result)
{
    TagItem item;
    item.time = result.time;
    item.kind = result.kind;
    item.subKind = result.number;
    item.value = result.price;
    item.text = result.text;
    item.color = static_cast<uint32_t>(result.color);
    return item;
}

}  // namespace

TAF_CalcRequest CTAView::TaggingRequest(unsigned short type, const std::string& name) const
{
    TAF_CalcRequest request;
    request.symbol = m_symbol;
    request.formula = name;
    request.period = type;
    request.divMode = DividenMode{m_nDivMode, m_dateDiv};
    // The kind is part of the task's key: a request without it would never find the task to
    // park, and the old symbol's calculations would run on.
    request.kind = kCalcTagging;
    return request;
}

bool CTAView::AddTagging(unsigned short type, const std::string& name)
{
    if (type == 0 || name.empty()) return false;
    for (size_t i = 0; i < m_vecTaggingHisType.size(); ++i)
        if (m_vecTaggingHisType[i] == type && m_vecTaggingStudy[i] == name) {
            MessageBox(L"标注指标已经添加，请添加其他指标。", nullptr, MB_OK);
            return false;
        }
    if (static_cast<int>(m_vecTaggingHisType.size()) >= kMaxTaggings) {
        MessageBox(L"标注指标最多支持5个，已超出最大值限制！", nullptr, MB_OK);
        return false;
    }
    m_vecTaggingHisType.push_back(type);
    m_vecTaggingStudy.push_back(name);
    m_pStudy[0]->SetTagList(m_vecTaggingHisType, m_vecTaggingStudy);
    AddTaggingTask(type, name);
    UpdateTaggingMarks();
    return true;
}

void CTAView::SelectTagging()
{
    const auto& choose = GetViewDialogs().chooseTagging;
    unsigned short type = 0;
    std::string name;
    if (!choose || !choose(this, type, name) || !AddTagging(type, name)) return;
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}

void CTAView::ClearTaggings()
{
    RemoveAllTaggingTasks();
    m_vecTaggingHisType.clear();
    m_vecTaggingStudy.clear();
    XWTAStudy* main = m_pStudy[0];
    main->SetTagList({}, {});
    main->Recalc();
    RepaintPane(main);
}

void CTAView::SetShowTaggingLines(bool on)
{
    if (on == m_bShowLine) return;
    m_bShowLine = on;
    UpdateTaggingMarks();
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}

void CTAView::SetShowTaggingTexts(bool on)
{
    if (on == m_bShowTxt) return;
    m_bShowTxt = on;
    UpdateTaggingMarks();
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}

void CTAView::AddTaggingTask(unsigned short type, const std::string& name)
{
    if (type == 0 || (m_symbol.market == 0 && m_symbol.code.empty())) return;
    // Held under the view itself: two views of one symbol share the task, and one of them
    // dropping it must not park the other's.
    calculator().AddTask(TaggingRequest(type, name), this);
}

void CTAView::RemoveTaggingTask(unsigned short type, const std::string& name)
{
    if (m_symbol.market == 0 && m_symbol.code.empty()) return;
    calculator().RemoveTask(TaggingRequest(type, name), this);
}

void CTAView::AddAllTaggingTasks()
{
    for (size_t i = 0; i < m_vecTaggingHisType.size(); ++i) AddTaggingTask(m_vecTaggingHisType[i], m_vecTaggingStudy[i]);
}

void CTAView::RemoveAllTaggingTasks()
{
    for (size_t i = 0; i < m_vecTaggingHisType.size(); ++i) RemoveTaggingTask(m_vecTaggingHisType[i], m_vecTaggingStudy[i]);
    m_pStudy[0]->ClearTags();
}

void CTAView::UpdateTaggingMarks()
{
    if (m_symbol.market == 0 && m_symbol.code.empty()) return;
    std::vector<TagResults> tags;
    for (size_t i = 0; i < m_vecTaggingHisType.size(); ++i) {
        TagResults& tag = tags.emplace_back();
        tag.historyType = m_vecTaggingHisType[i];
        tag.textsShown = m_bShowTxt ? 1 : 0;
        uint8_t polylines = 0;
        std::vector<TAF_TaggingResult> results;
        if (!calculator().GetTaggingResult(TaggingRequest(tag.historyType, m_vecTaggingStudy[i]), polylines, results))
            continue;
        tag.polylineCount = m_bShowLine ? polylines : 0;
        for (const TAF_TaggingResult& result : results) tag.items.push_back(tag_item_of(result));
    }
    m_pStudy[0]->SetTags(tags);
}

void CTAView::OnAsynCalcResultEvent(const EventPtr& evt)
{
    const auto* e = dynamic_cast<const app_evt_asyn_calc_result*>(evt.get());
    if (!e || e->kind != kCalcTagging || e->symbol != m_symbol) return;
    UpdateTaggingMarks();
    m_pStudy[0]->Recalc();
    RepaintPane(m_pStudy[0]);
}
