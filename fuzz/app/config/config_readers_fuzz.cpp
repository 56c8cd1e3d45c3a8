// Hostile configuration files: the first byte picks a reader, the rest is its file. Every reader
// takes what it can, the records that save write the result back, and the sanitizers catch any
// fault on the way.
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/config/config_paths.h"

#include "base/common/xpath.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// One installation tree for the whole run, removed at exit.
struct installation {
    std::string root;
    installation() {
        char pattern[] = "/tmp/config-fuzz-XXXXXX";
        root = ::mkdtemp(pattern);
        const std::string program = root + "/BIN/prog";
        XPath::SetProgramFileSource([program] { return program; });
        std::ofstream(config_xml::sys_file("Net.xml")) << "<NET_V1><NM Name=\"a\" Ip=\"127.0.0.1\" Port=\"1\"/></NET_V1>";
        std::ofstream(config_xml::sys_file("ItemNo.xml")) << "<ITEMNO_V1><ITEM I=\"1\" N=\"a\"/></ITEMNO_V1>";
    }
    ~installation() { std::system(("rm -rf '" + root + "'").c_str()); }
};

struct reader {
    bool user;  // the file goes to the user folder
    const char* file;
    std::function<void()> read;
};

void use_scheme(ColorScheme& cs, bool user) {
    cs.LoadFile("F", user);
    std::string text;
    cs.GetImage("logo", text);
    cs.Save("F");
}

void use_interface() {
    CInterfaceConfig c;
    c.Load();
    c.Save();
}

void use_hot_keys() {
    CHotKeyConfig c;
    c.Load();
    HotKeyItem item;
    c.FindHotKey(1129, item);
    c.Save();
}

void use_items() {
    CItemNoConfig c;
    c.Load();
    c.FindItem(1);
    std::vector<tagITEMCFG> items;
    c.GetHotStarItems(items);
}

void use_net() {
    CUserInfo user;
    user.SetUserName("u");
    CNetConfig c(&user);
    c.Load();
    c.GetVideoUrl();
    c.GetServerName(0);
    c.Save();
}

const reader kReaders[] = {
    {false, "ColorScheme.F.xml", [] { ColorScheme cs; use_scheme(cs, false); }},
    {true, "ColorScheme.F.xml", [] { ColorScheme cs; use_scheme(cs, true); }},
    {false, "QuoteInfo.xml", [] { CConfig c; c.LoadQuoteInfo(); }},
    {false, "TAYunInfo.xml", [] { CConfig c; c.LoadTAYunInfo(); }},
    {false, "py.dt", [] {
         CPinyinTable t;
         t.Load();
         std::vector<char> all;
         for (unsigned code = 0xB0A1; code < 0xB0B0; ++code) t.GetInitials(static_cast<uint16_t>(code), all);
     }},
    {false, "Interface.xml", use_interface},
    {true, "Interface.xml", use_interface},
    {false, "HotKey.xml", use_hot_keys},
    {true, "HotKey.xml", use_hot_keys},
    {false, "ItemNo.xml", use_items},
    {false, "ItemNoCategory.xml", use_items},
    {false, "ItemNoHotStar.xml", use_items},
    {false, "Net.xml", use_net},
    {true, "NetSetting.xml", use_net},
    {true, "MinConfig.xml", [] { CMinConfig c; c.Load(); c.Save(); }},
    {true, "Private.xml", [] { CPrivateConfig c; c.Load(); }},
    {true, "DBMatrix.xml", [] { CDBMatrixConfig c; c.Load(); CDBMatrixConfig::FindValue(c.StrokeItems, "a"); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static installation tree;
    if (size < 1) return 0;
    const reader& r = kReaders[data[0] % std::size(kReaders)];
    const std::string path = r.user ? config_xml::user_file(r.file) : config_xml::sys_file(r.file);
    // The file the reader depends on is restored afterwards for the inputs that follow.
    std::string before;
    {
        std::ifstream in(path, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    r.read();
    if (before.empty())
        ::unlink(path.c_str());
    else
        std::ofstream(path, std::ios::binary) << before;
    // The savers leave user copies behind: each input starts from the system files alone.
    for (const char* name : {"ColorScheme.F.xml", "Interface.xml", "HotKey.xml", "NetSetting.xml", "MinConfig.xml"})
        if (!(r.user && std::string(name) == r.file)) ::unlink(config_xml::user_file(name).c_str());
    return 0;
}
