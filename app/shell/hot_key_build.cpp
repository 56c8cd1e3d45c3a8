// Filling the wizard's catalogue from the configuration, the quote module, the block store and
// the formula manager. Futures and block items carry the page ids of the id dictionaries, which
// must be built first.
#include "app/blocks/combo_blocks.h"
#include "app/config/config.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"

#include <cstdlib>

namespace {

CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

// The literals here are UTF-8, while the items' texts are in code page 936, so each literal passes
// through this conversion.
std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

}  // namespace

bool CHotKey::BuildCommandItems() {
    m_commands.clear();
    for (const WizardCommandItem& c : Config().GetHotKeyConfig().GetWizardCommands())
        AddCommand(c.HKCmd, c.Char, c.Caption);
    return true;
}

void CHotKey::GatherSymbolItems() {
    m_symbols.clear();
    m_gathered.clear();
    // The counter is an index into m_gathered, so both are reset together; a rebuild in the middle
    // of the steps starts again from the first symbol.
    m_next_gathered = 0;

    for (const std::uint8_t market : {5, 6, 7, 8, 9, 11}) {
        std::vector<section_t> sections;
        QuoApi::GetMarketSectionVector(market, sections);
        // The page is found by the spelling of the section's main contract. If that is empty,
        // AddPage uses the second text, the section's name with its suffix.
        for (const section_t& s : sections)
            AddFutureContract(GetSectionCmdId(s.id), Gbk("期货品种"), s.name + Gbk("(所有合约)"),
                              QuoApi::GetSymbolChiSpel({market, s.main_code}));
    }

    const std::string board = Gbk("板块");
    for (const char* category : {"区域板块", "行业板块", "概念板块", "QEN行业", "申万行业"}) {
        const std::string name = Gbk(category);
        std::vector<block_info> blocks;
        BlockApi::GetBlockList(name, blocks, true);
        for (const block_info& b : blocks) {
            const symbol_info index = BlockApi::GetBlockIndex(b);
            // An index with neither market nor code gives no spelling to file the block under, so
            // the block is left out.
            if (index.market == 0 && index.code.empty()) continue;
            AddBlock(GetBlockCmdId(b), board, b.name + "[" + name + "]", QuoApi::GetSymbolChiSpel(index));
        }
    }

    std::vector<block_info> user_blocks;
    BlockApi::GetBlockList(Gbk("自选板块"), user_blocks, false);
    // User blocks are keyed by the initials of their own name, first readings only, and not by the
    // spelling of an index.
    for (const block_info& b : user_blocks) {
        std::vector<std::string> key;
        ExpandPinyin(b.name, key);
        AddBlock(GetBlockCmdId(b), board, b.name + "[" + Gbk("自定义板块") + "]", key.front());
    }

    std::vector<symbol_info> all;
    for (const std::uint8_t market : {1, 2, 10, 5, 6, 7, 8, 9, 11, 16}) {
        std::vector<symbol_info> symbols;
        QuoApi::GetMarketSymbolInfoVector(symbols, market, 15);
        all.insert(all.end(), symbols.begin(), symbols.end());
    }
    m_gathered.reserve(all.size());
    // Two passes put the ordinary symbols before the indexes: index A, stock B, index C, stock D
    // are gathered as B, D, A, C. The stable sort keeps this order among entries with equal kind
    // and position.
    for (const bool indexes : {false, true})
        for (const symbol_info& s : all)
            if (QuoApi::SymbolIsIndex(s) == indexes) m_gathered.push_back(s);

    std::vector<block_info> combos;
    if (GetComboBlockList(combos)) {
        for (const block_info& b : combos) {
            const symbol_info index = GetComboIndexSymbol(b.name);
            if (index.market != 0 || !index.code.empty()) m_gathered.push_back(index);
        }
    }
}

bool CHotKey::AddGatheredSymbols(std::size_t count) {
    if (m_next_gathered >= m_gathered.size()) return true;
    // The remainder is compared with the count because m_next_gathered + count could overflow for
    // the largest count. With 2500 symbols, 2000 of them added and a count of 1000, the remaining
    // 500 are not more than 1000, so the end is 2500.
    const std::size_t end = m_gathered.size() - m_next_gathered > count ? m_next_gathered + count : m_gathered.size();
    for (; m_next_gathered < end; ++m_next_gathered) AddSymbol(m_gathered[m_next_gathered]);
    if (m_next_gathered < m_gathered.size()) return false;
    m_gathered.clear();
    m_next_gathered = 0;
    // Sorting waits for the last step, since every symbol added may append to vectors already
    // sorted.
    SortItems();
    return true;
}

bool CHotKey::BuildSymbolItems() {
    GatherSymbolItems();
    AddGatheredSymbols(static_cast<std::size_t>(-1));
    return true;
}

bool CHotKey::BuildFormulaItems() {
    m_formulas.clear();
    std::vector<std::shared_ptr<TAF_StudyInfo>> studies;
    boost::serialization::singleton<TAF_Manager>::get_mutable_instance().GetAllStudies(studies);
    // At least one of the two lowest flag bits must be set: flags 1, 2 and 5 pass, 4 does not.
    for (const auto& study : studies)
        if (study && (study->flags & 0x3) != 0) AddFormula(study->name, study->description);
    for (auto& [key, entries] : m_formulas) SortEntries(entries);
    return true;
}

bool CHotKey::BuildUserCycleItems() {
    m_periods.clear();
    std::vector<SelfPeriod> cycles;
    Config().GetSelfPeriodConfig().GetCycles(cycles);
    for (const SelfPeriod& p : cycles)
        AddUserCycle(static_cast<int>(std::strtol(p.CmdID.c_str(), nullptr, 10)), p.HotKey, p.Name);
    return true;
}

bool CHotKey::BuildAll() {
    BuildAllInSteps();
    AddGatheredSymbols(static_cast<std::size_t>(-1));
    return true;
}

// Afterwards the symbol index holds the futures and block pages only; the caller goes on with
// AddGatheredSymbols until it returns true.
bool CHotKey::BuildAllInSteps() {
    BuildCommandItems();
    GatherSymbolItems();
    BuildFormulaItems();
    BuildUserCycleItems();
    return true;
}
