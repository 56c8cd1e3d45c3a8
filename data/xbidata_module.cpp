#include "data/xbidata_module.h"

#include "base/common/xpath.h"
#include "quote/module/q_module.h"

#include <map>
#include <mutex>
#include <string>

namespace ketsu {

q_module& index_history_module()
{
    // Held until the process ends and deliberately not destroyed (see the header).
    static std::mutex lock;
    static auto* const modules = new std::map<std::string, q_module*>();
    const std::string root = XPath::GetMainPath();
    std::lock_guard guard(lock);
    q_module*& module = (*modules)[root];
    if (!module) {
        module = new q_module();
        module->set_main_path(root);
    }
    return *module;
}

}  // namespace ketsu
