// Hostile saved login records: the input is the file user.bin, taken as it stands, and also
// sealed as a valid cipher text of the input so that the record reader itself is reached.
#include "app/config/config_paths.h"
#include "app/config/user_info.h"

#include "base/base64.h"
#include "base/common/xcrpy.h"
#include "base/common/xpath.h"
#include "base/damaged_files.h"
#include "fuzz/support/scratch_folder.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One installation tree for the whole run, removed at exit.
struct installation {
    fuzz_support::scratch_folder root{"qen-user-info-fuzz"};
    installation() {
        const std::string program = root.path() + "/BIN/prog";
        XPath::SetProgramFileSource([program] { return program; });
    }
};

void load_and_save(const std::string& file) {
    std::ofstream(config_xml::sys_file("user.bin"), std::ios::binary | std::ios::trunc) << file;
    CUserInfo user([] { return 3; });
    user.Load();
    // A record that does not read whole goes aside; the copies would pile up over the run.
    for (const auto& f : qen::damaged::take_set_aside()) ::unlink(f.kept.c_str());
}  // the destructor writes the record back

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static installation tree;
    const std::string input(reinterpret_cast<const char*>(data), size);
    load_and_save(input);

    std::string cipher;
    std::string text;
    if (XCrpy::AES_Encrypt(CUserInfo::kDefaultIv, input, cipher) &&
        qen::base64().encode(cipher.data(), static_cast<int>(cipher.size()), text))
        load_and_save(text);
    return 0;
}
