#include "data/xbidata_module.h"

#include "quote/module/q_module.h"

namespace ketsu {

q_module& index_history_module()
{
    // Held until the process ends and deliberately not destroyed (see the header).
    static q_module* const module = new q_module();
    return *module;
}

}  // namespace ketsu
