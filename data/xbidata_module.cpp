#include "data/xbidata_module.h"

#include "base/common/xpath.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_history.h"

#include <map>
#include <mutex>
#include <string>

namespace ketsu {

namespace {

// The builders' module, which may look its symbols up.
class index_module : public q_module {
public:
    void reload_history(const symbol_info& symbol)
    {
        std::shared_ptr<q_symbol> found;
        if (!get_symbol(symbol, found) || !found)
            return;
        if (const auto history = found->get_history(false))
            history->clear_cache();
    }
};

index_module& the_index_module()
{
    // Held until the process ends and deliberately not destroyed (see the header).
    static std::mutex lock;
    static auto* const modules = new std::map<std::string, index_module*>();
    const std::string root = XPath::GetMainPath();
    std::lock_guard guard(lock);
    index_module*& module = (*modules)[root];
    if (!module) {
        module = new index_module();
        module->set_main_path(root);
    }
    return *module;
}

}  // namespace

q_module& index_history_module() { return the_index_module(); }

void reload_index_history(const symbol_info& symbol) { the_index_module().reload_history(symbol); }

}  // namespace ketsu
