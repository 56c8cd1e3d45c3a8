// Hostile configuration files: the first byte picks a reader, the rest is its file. Every reader
// takes what it can, the records that save write the result back, and the sanitizers catch any
// fault on the way.
#include "fuzz/app/config/config_readers.h"

#include "app/config/config_paths.h"
#include "base/common/xpath.h"
#include "base/damaged_files.h"
#include "fuzz/support/scratch_folder.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// One installation tree for the whole run, removed at exit.
struct installation {
    fuzz_support::scratch_folder root{"qen-config-fuzz"};
    installation() {
        const std::string program = root.path() + "/BIN/prog";
        XPath::SetProgramFileSource([program] { return program; });
        std::ofstream(config_xml::sys_file("Net.xml")) << "<NET_V1><NM Name=\"a\" Ip=\"127.0.0.1\" Port=\"1\"/></NET_V1>";
        std::ofstream(config_xml::sys_file("ItemNo.xml")) << "<ITEMNO_V1><ITEM I=\"1\" N=\"a\"/></ITEMNO_V1>";
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static installation tree;
    if (size < 1) return 0;
    const config_reader& r = config_readers()[data[0] % config_reader_count()];
    const std::string path = r.user ? config_xml::user_file(r.file) : config_xml::sys_file(r.file);
    // The file the reader depends on is restored afterwards for the inputs that follow.
    std::string before;
    {
        std::ifstream in(path, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    r.read();
    // A file that does not read whole goes aside; the copies would pile up over the run.
    for (const auto& f : qen::damaged::take_set_aside()) ::unlink(f.kept.c_str());
    if (before.empty())
        ::unlink(path.c_str());
    else
        std::ofstream(path, std::ios::binary) << before;
    // The savers leave user copies behind: each input starts from the system files alone.
    const std::string scheme = std::string("ColorScheme.") + kFuzzSchemeName + ".xml";
    for (const std::string& name : {scheme, std::string("Interface.xml"), std::string("HotKey.xml"),
                                    std::string("NetSetting.xml"), std::string("MinConfig.xml")})
        if (!(r.user && name == r.file)) ::unlink(config_xml::user_file(name).c_str());
    return 0;
}
