// Block definition text from a file or a server push, read into a module and written back out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dmc/block_document.h"
#include "dmc/dmc_basemodule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    dmc_basemodule module;
    std::vector<block_info> before, after;
    module.reload_text(text, before, after);
    module.load_text(text);

    std::vector<std::string> categories;
    module.get_category_list(categories);
    std::string xml;
    write_block_document(module, categories, xml);
    dmc_basemodule back;
    back.load_text(xml);
    return 0;
}
