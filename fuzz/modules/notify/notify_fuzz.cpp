// Notification texts from a server: a broadcast, then the same bytes split at NULs as a list
// response. Nothing may throw out of the module or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/notify/n_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    n_module module;
    module.recv_new_notify(bytes);

    std::vector<std::string> texts;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\0') {
            texts.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    module.recv_notify_list_recovery(texts);
    notify_list list;
    module.get_notify_list(list, 1, 1);
    return 0;
}
