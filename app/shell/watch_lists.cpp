// The watch lists and the user's other blocks, kept in the block store and in their files.
#include "app/blocks/combo_blocks.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"

namespace {

std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

const std::vector<std::string>& WatchListNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v{Gbk("自选股")};
        for (int i = 1; i <= 10; ++i) v.push_back(Gbk("自选股") + std::to_string(i));
        return v;
    }();
    return names;
}
static const bool g_names_built = (WatchListNames(), true);

bool IsEmpty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

bool AddFrontOption() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().SelfBlockAddFront != 0;
}

std::string UserFile(const char* name) { return XPath::CombinePath(XPath::GetUserPath(), name); }

template <class AddNew>
bool AddMembersFront(const block_info& block, AddNew add_new) {
    if (!AddFrontOption()) return add_new();
    std::vector<symbol_info> old;
    BlockApi::GetMemberList(block, old);
    BlockApi::ClearMember(block);
    add_new();
    return BlockApi::AddMembers(block, old);
}

}  // namespace

bool AddBlockMember(const block_info& block, const symbol_info& symbol) {
    return AddMembersFront(block, [&] { return BlockApi::AddMember(block, symbol); });
}

bool AddBlockMembers(const block_info& block, const std::vector<symbol_info>& symbols) {
    return AddMembersFront(block, [&] { return BlockApi::AddMembers(block, symbols); });
}

std::string CSymbolManager::GetSelfBlockName(int index) {
    if (index < 0 || index > 10) return {};
    return WatchListNames()[static_cast<std::size_t>(index)];
}

int CSymbolManager::GetSelfBlockIndex(const std::string& name) {
    const auto& names = WatchListNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

bool CSymbolManager::IsSelfSymbol(const symbol_info& symbol, int index) {
    if (IsEmpty(symbol) || GetSelfBlockName(index).empty()) return false;
    return BlockApi::IsBlockMember({WatchListNames()[0], GetSelfBlockName(index)}, symbol);
}

bool CSymbolManager::AddSelfSymbol(const symbol_info& symbol, int index) {
    if (IsEmpty(symbol) || GetSelfBlockName(index).empty()) return false;
    const block_info block{WatchListNames()[0], GetSelfBlockName(index)};
    if (!AddBlockMember(block, symbol)) return false;
    const int page = GetBlockCmdId(block);
    qen::lock::scoped_lock hold(*this);
    AddSymbolToList(page, symbol);
    return true;
}

void CSymbolManager::RemoveSelfSymbol(const symbol_info& symbol, int index) {
    if (IsEmpty(symbol) || GetSelfBlockName(index).empty()) return;
    const block_info block{WatchListNames()[0], GetSelfBlockName(index)};
    BlockApi::RemoveMember(block, symbol);
    const int page = GetBlockCmdId(block);
    qen::lock::scoped_lock hold(*this);
    RemoveSymbolFromList(page, symbol);
}

bool CSymbolManager::Load() {
    {
        qen::lock::scoped_lock hold(*this);
        m_pages.clear();
    }
    if (m_first_load) {
        const std::string watch = WatchListNames()[0];
        for (const std::string& name : WatchListNames()) BlockApi::Create(watch, name);
        BlockApi::Load(UserFile("SelfSymbol.xml"));
        BlockApi::Create(Gbk("临时选股"), Gbk("临时选股"));
        BlockApi::Load(UserFile("TmpSelSymbol.xml"));
        const std::string cloud = Gbk("云选股");
        BlockApi::Create(cloud, cloud);
        BlockApi::Load(UserFile("TmpYunSelSymbol.xml"));
        BlockApi::Create(Gbk("Velmor系统云选股"), Gbk("Velmor系统云选股"));
        BlockApi::Create(Gbk("信号云选股"), Gbk("信号云选股"));
        for (const char* name : {"战法初选", "策略优选", "阶段排行"}) {
            BlockApi::Create(cloud, Gbk(name));
            BlockApi::ClearMember({cloud, Gbk(name)});
        }
        BlockApi::Create(Gbk("云盯盘筛选"), Gbk("云盯盘筛选"));
        BlockApi::Load(UserFile("TmpYunSignalSelSymbol.xml"));
        BlockApi::Create(Gbk("置顶商品"), Gbk("置顶商品"));
        BlockApi::Load(XPath::CombinePath(XPath::GetSysPath(0), "TopSymbol.xml"));
        LoadComboSymbolFile();
        m_first_load = false;
    }
    m_sort.Clear();
    return m_sort.Start();
}

void CSymbolManager::Save() {
    BlockApi::Save(UserFile("SelfSymbol.xml"), {WatchListNames()[0], Gbk("自选板块")});
    BlockApi::Save(UserFile("TmpSelSymbol.xml"), {Gbk("临时选股")});
    BlockApi::Save(UserFile("TmpYunSelSymbol.xml"), {Gbk("云选股")});
    BlockApi::Save(UserFile("TmpYunSignalSelSymbol.xml"), {Gbk("云盯盘筛选")});
}
