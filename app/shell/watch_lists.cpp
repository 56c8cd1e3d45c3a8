// The watch lists and the user's other blocks, kept in the block store and in their files.
#include "app/blocks/combo_blocks.h"
#include "app/config/config.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/faultlog.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "base/damaged_files.h"

#include <filesystem>
#include <utility>

namespace {

std::string Gbk(const char* utf8) { return XStr::UTF82GBK(utf8); }

const std::vector<std::string>& WatchListNames() {
    // Eleven names in code page 936: index 0 is the bare name, and indexes 1 to 10 add their
    // number to it, so index 3 ends in "3".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v{Gbk("自选股")};
        for (int i = 1; i <= 10; ++i) v.push_back(Gbk("自选股") + std::to_string(i));
        return v;
    }();
    return names;
}
// Runs the builder during static initialisation. A call that comes earlier still works, because
// the local static is built on first use.
static const bool g_names_built = (WatchListNames(), true);

// Both parts must be unset: a symbol with market 0 but a code still counts as a symbol.
bool IsEmpty(const symbol_info& s) { return s.market == 0 && s.code.empty(); }

bool AddFrontOption() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().SelfBlockAddFront != 0;
}

std::string UserFile(const char* name) { return XPath::CombinePath(XPath::GetUserPath(), name); }

// With the option, the new symbols go in front of the old members in one step, so that a failure
// keeps the old members.
bool AddMembersFront(const block_info& block, const std::vector<symbol_info>& symbols) {
    // Adding C to a block of A and B hands over C, A, B. Several new symbols keep their own order
    // in front.
    std::vector<symbol_info> members = symbols;
    std::vector<symbol_info> old;
    BlockApi::GetMemberList(block, old);
    members.insert(members.end(), old.begin(), old.end());
    return BlockApi::ReplaceMembers(block, members);
}

}  // namespace

bool AddBlockMember(const block_info& block, const symbol_info& symbol) {
    return AddFrontOption() ? AddMembersFront(block, {symbol}) : BlockApi::AddMember(block, symbol);
}

bool AddBlockMembers(const block_info& block, const std::vector<symbol_info>& symbols) {
    return AddFrontOption() ? AddMembersFront(block, symbols) : BlockApi::AddMembers(block, symbols);
}

// Reads one user file into the block store and notes what went wrong. A missing file is no problem
// and stays writable, so a later save can create it.
void CSymbolManager::LoadUserBlockFile(const char* name) {
    const std::string path = UserFile(name);
    const block_file_state state = BlockApi::LoadFile(path);
    if (state == block_file_state::loaded || state == block_file_state::missing) return;
    if (state == block_file_state::unreadable) {
        // SaveUserBlockFile refuses the paths in this set. Without the entry, a save would replace
        // the user's unread file with the lists as they stand in memory.
        m_unwritable.insert(path);
        m_load_problems.push_back(Gbk("无法读取 ") + name + Gbk("，本次运行不会改写它"));
        qen::log::fault("cannot read block file %s: it is not written this run", path.c_str());
        return;
    }
    // A malformed file is kept aside for the user, never written over by the empty lists.
    const std::string kept = qen::damaged::set_aside(path, qen::damaged::keep::move, qen::damaged::notice::by_caller);
    // An empty name means the file could not be moved and still stands at its path, so the path is
    // barred from saving. After a successful move the path is free and may be written.
    if (kept.empty()) m_unwritable.insert(path);
    m_load_problems.push_back(Gbk("文件格式错误 ") + name +
                              (kept.empty() ? Gbk("，本次运行不会改写它")
                                            : Gbk("，已改名为 ") + std::filesystem::path(kept).filename().string()));
}

bool CSymbolManager::SaveUserBlockFile(const char* name, const std::vector<std::string>& categories) {
    const std::string path = UserFile(name);
    // The set holds full paths, so both methods must build them through UserFile for the lookup to
    // match.
    if (m_unwritable.contains(path)) return false;
    return BlockApi::Save(path, categories);
}

std::vector<std::string> CSymbolManager::TakeLoadProblems() {
    // The exchange leaves an empty list behind, so each problem is handed out once.
    return std::exchange(m_load_problems, {});
}

std::string CSymbolManager::GetSelfBlockName(int index) {
    // The upper bound is inclusive because there are eleven names. The empty result is how the
    // methods below recognise a bad index.
    if (index < 0 || index > 10) return {};
    return WatchListNames()[static_cast<std::size_t>(index)];
}

int CSymbolManager::GetSelfBlockIndex(const std::string& name) {
    const auto& names = WatchListNames();
    // The comparison is byte by byte, so the name must be in code page 936 like the built names.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

bool CSymbolManager::IsSelfSymbol(const symbol_info& symbol, int index) {
    if (IsEmpty(symbol) || GetSelfBlockName(index).empty()) return false;
    // A list is addressed by category and name. The category is the name at index 0, so for list 0
    // both parts are the same.
    return BlockApi::IsBlockMember({WatchListNames()[0], GetSelfBlockName(index)}, symbol);
}

bool CSymbolManager::AddSelfSymbol(const symbol_info& symbol, int index) {
    if (IsEmpty(symbol) || GetSelfBlockName(index).empty()) return false;
    const block_info block{WatchListNames()[0], GetSelfBlockName(index)};
    // The store comes first: when it refuses the symbol, the page list is left as it was.
    if (!AddBlockMember(block, symbol)) return false;
    const int page = GetBlockCmdId(block);
    // The lock is taken only for the page list; the store call and the id lookup run before it.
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

// Every call empties the pages and restarts the sort, but the blocks and files are set up only on
// the first one. The inner scope drops the lock before any file is read.
bool CSymbolManager::Load() {
    {
        qen::lock::scoped_lock hold(*this);
        m_pages.clear();
    }
    if (m_first_load) {
        const std::string watch = WatchListNames()[0];
        for (const std::string& name : WatchListNames()) BlockApi::Create(watch, name);
        LoadUserBlockFile("SelfSymbol.xml");
        BlockApi::Create(Gbk("临时选股"), Gbk("临时选股"));
        LoadUserBlockFile("TmpSelSymbol.xml");
        const std::string cloud = Gbk("云选股");
        BlockApi::Create(cloud, cloud);
        LoadUserBlockFile("TmpYunSelSymbol.xml");
        BlockApi::Create(Gbk("Velmor系统云选股"), Gbk("Velmor系统云选股"));
        BlockApi::Create(Gbk("信号云选股"), Gbk("信号云选股"));
        for (const char* name : {"战法初选", "策略优选", "阶段排行"}) {
            BlockApi::Create(cloud, Gbk(name));
            // Cleared after the cloud file is loaded, so members it brought in for these three
            // blocks do not carry over from the last run.
            BlockApi::ClearMember({cloud, Gbk(name)});
        }
        BlockApi::Create(Gbk("云盯盘筛选"), Gbk("云盯盘筛选"));
        LoadUserBlockFile("TmpYunSignalSelSymbol.xml");
        BlockApi::Create(Gbk("置顶商品"), Gbk("置顶商品"));
        // Loaded straight through BlockApi, so a failure here adds no load problem, and Save does
        // not write this file.
        BlockApi::Load(XPath::CombinePath(XPath::GetSysPath(0), "TopSymbol.xml"));
        LoadComboSymbolFile();
        // Later calls skip the block above, so they do not read the files again over changes made
        // in memory.
        m_first_load = false;
    }
    m_sort.Clear();
    // The result speaks for the sort alone. File problems do not make it false; they are fetched
    // with TakeLoadProblems.
    return m_sort.Start();
}

bool CSymbolManager::Save() {
    bool saved = SaveUserBlockFile("SelfSymbol.xml", {WatchListNames()[0], Gbk("自选板块")});
    // The call stands to the left of && so that it runs even after a failure. If the first file
    // fails, the other three are still tried and the result is false.
    saved = SaveUserBlockFile("TmpSelSymbol.xml", {Gbk("临时选股")}) && saved;
    saved = SaveUserBlockFile("TmpYunSelSymbol.xml", {Gbk("云选股")}) && saved;
    return SaveUserBlockFile("TmpYunSignalSelSymbol.xml", {Gbk("云盯盘筛选")}) && saved;
}
