#include "app/lists/symbol_sort.h"

#include "app/lists/symbol_sort_items.h"
#include "base/threadbase.h"

class CSymbolSort::_sort_thread : public qen::thread::threadbase {
public:
    explicit _sort_thread(CSymbolSort& engine) : threadbase(kTickMs), m_engine(engine) {}
    ~_sort_thread() override { stop(); }

private:
    void on_timeout(bool&) override { m_engine.Run(); }
    CSymbolSort& m_engine;
};

CSymbolSort::CSymbolSort() = default;
CSymbolSort::~CSymbolSort() = default;
void CSymbolSort::SetEventLink(CSortEventLink* link) { m_link = link; }
bool CSymbolSort::AddSortItem(unsigned short) { return false; }
bool CSymbolSort::SortList(unsigned short, std::vector<symbol_info>&) { return false; }
void CSymbolSort::Clear() {}
bool CSymbolSort::Start() { return true; }
void CSymbolSort::Stop() {}
void CSymbolSort::Run() {}
