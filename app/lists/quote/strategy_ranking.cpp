// The cloud strategy ranking list: its records come from the cloud client and its symbols,
// in ranking order and with repetitions, become the members of the ranking block.
#include "app/account/cloud_failure.h"
#include "app/config/config.h"
#include "app/lists/quote/block_members.h"
#include "app/lists/quote/quote_list_source.h"
#include "app/lists/quote/quote_single.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xstr.h"
#include "platform/winui/dialog.h"

#include <cinttypes>

using quote_lists::Gbk;
using quote_lists::single;

namespace {

void ShowFailure(const std::string& text) { AfxMessageBox(XStr::ASC2UNC(text), MB_OK); }
void ShowFailure(const std::wstring& text) { AfxMessageBox(text.c_str(), MB_OK); }

}  // namespace

// All or nothing: the first team whose selection cannot be found, or a failed ranking request,
// shows a message and returns before SetStrategyRanking, so the previous ranking and block members
// stay.
void CQuoteListSource::LoadStrategyRanking()
{
    const TacticsRanking& settings = single<CConfig>().GetTacticsSelectConfig().GetRanking();
    CCloudHttp cloud;
    std::vector<uint64_t> ids;
    std::vector<int16_t> his_types;
    for (const TacticsTeam& team : settings.teams) {
        uint64_t id = 0;
        TacticsSelectInfo info;
        if (!cloud.FindSelectionID(team.Study, id) || id == 0 || !cloud.FindSelectionInfo(team.Study, info)) {
            ShowFailure(SelectionLookupFailure(cloud, team.Study));
            return;
        }
        // The two vectors are parallel: entry n of both belongs to the same team, so they must
        // grow together.
        ids.push_back(id);
        his_types.push_back(static_cast<int16_t>(team.HisType));
    }
    std::vector<StrategyRankingRecord> records;
    if (!cloud.GetTacticsSelectRankingList(ids, his_types, static_cast<int32_t>(settings.TopNum), records)) {
        ShowFailure(Gbk("获取选股策略排行榜失败"));
        return;
    }
    for (StrategyRankingRecord& record : records) {
        TacticsSelectInfo info;
        if (cloud.FindTacticsSelectInfoById(record.selectId, info)) {
            record.name = info.name;
            continue;
        }
        char fallback[40];
        // An id without a known selection is shown by number: 42 becomes ",{42}". The longest
        // 64-bit id has 20 digits, so 40 bytes are enough.
        std::snprintf(fallback, sizeof fallback, ",{%" PRIu64 "}", record.selectId);
        record.name = fallback;
    }
    SetStrategyRanking(records);
}

bool CQuoteListSource::SetStrategyRanking(const std::vector<StrategyRankingRecord>& records)
{
    const block_info block = StrategyRankingBlock();
    std::vector<symbol_info> members;
    members.reserve(records.size());
    // Repeated symbols are passed on as they are, one member for each record in the same order.
    for (const StrategyRankingRecord& record : records) members.push_back(record.symbol);
    // This is the step that can fail, so it comes before m_ranking is assigned; otherwise the
    // records and the block's members could disagree.
    if (!ReplaceBlockMembers(block, members)) return false;
    m_ranking = records;
    const int page = GetBlockCmdId(block);
    CSymbolManager& manager = single<CSymbolManager>();
    // The manager's list for the block's page is reset only after the members have been replaced.
    manager.ResetSymbolList(page);
    manager.SetCurrentPage(page, 0);
    return true;
}
