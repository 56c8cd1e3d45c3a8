/*
 * Holds a table that pairs configuration file names with functions exercising the classes that
 * read them: load, in some cases look something up, and save again. The functions take no
 * arguments, so the file has to be in place before a row's function is called. The quote, TAYun
 * and net rows work on one CConfig shared by the whole process, so they can meet what earlier runs
 * left there; the others build a new object on each call.
 */
#include "fuzz/app/config/config_readers.h"

#include "app/config/color_scheme.h"
#include "app/config/config.h"

#include <string>
#include <vector>

namespace {

// The layout trees and the login record belong to the whole configuration: one for the process,
// not one per run (a login record writes itself back as it goes).
CConfig& configuration() {
    static CConfig config;
    return config;
}

void use_scheme(ColorScheme& cs, bool user) {
    cs.LoadFile(kFuzzSchemeName, user);
    std::string text;
    cs.GetImage("logo", text);
    cs.Save(kFuzzSchemeName);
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

// Serves three rows and is not told which of the item files the run is about, so it makes the same
// calls for each.
void use_items() {
    CItemNoConfig c;
    c.Load();
    c.FindItem(1);
    std::vector<tagITEMCFG> items;
    c.GetHotStarItems(items);
}

void use_net() {
    CUserInfo& user = configuration().GetUserInfo();
    user.SetUserName("u");
    // Takes a pointer to the shared user record, which outlives this local object; the user name
    // is set before the load.
    CNetConfig c(&user);
    c.Load();
    c.GetVideoUrl();
    c.GetServerName(0);
    c.Save();
}

const config_reader kReaders[] = {
    {false, "ColorScheme.Black.xml", [] { ColorScheme cs; use_scheme(cs, false); }},
    {true, "ColorScheme.Black.xml", [] { ColorScheme cs; use_scheme(cs, true); }},
    {false, "QuoteInfo.xml", [] { configuration().LoadQuoteInfo(); }},
    {false, "TAYunInfo.xml", [] { configuration().LoadTAYunInfo(); }},
    {false, "py.dt", [] {
         CPinyinTable t;
         t.Load();
         std::vector<char> all;
         // Looks up 15 codes, 0xB0A1 to 0xB0AF, passing the same vector each time without clearing
         // it in between.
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

const config_reader* config_readers() { return kReaders; }
// Taken from the array itself, so a new row is counted without a change here; valid indexes into
// config_readers() run from 0 to one less than this.
std::size_t config_reader_count() { return std::size(kReaders); }
