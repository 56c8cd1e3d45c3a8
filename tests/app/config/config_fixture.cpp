/*
 * Supplies the configuration documents and puts them into a temporary installation for the tests
 * of this folder. Each document is built by a function, so a test can write it as it is, cut it
 * short with truncated() or rename its root with with_root(). Many documents carry odd entries
 * next to the good ones, such as repeated numbers, empty names and values out of range, and the
 * tests count on them. A config_fixture turns file names into paths in the system or user folder,
 * and write_all() writes the whole set.
 */
#include "tests/app/config/config_fixture.h"

#include "base/common/xstr.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fixture_docs {

std::string interface_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<ColorScheme N="Black"/>
	<DiaryAutoSave V="1"/>
	<MultiSymbolNum V="3"/>
	<AutoCloseMarket V="0"/>
	<F10Mode V="1"/>
	<Backup Prompt="1"/>
	<SelfBlock AddFront="1"/>
	<Browser UseChrome="false"/>
	<Login AutoLogin="0"/>
	<AutoPage AutoPageSecond="10"/>
	<StudyReview>
		<histype>6</histype>
		<fund>250000.5</fund>
		<code>600000</code>
		<svcid>1</svcid>
		<study>均线</study>
	</StudyReview>
	<MultiStudyReview>
		<days>120</days>
		<folder>回测</folder>
		<SimulatedBy1Min>2</SimulatedBy1Min>
		<Study><Item>MACD</Item><Item>趋势</Item></Study>
		<Symbol><Item CODE="600000" SVCID="1"/><Item CODE="000001" SVCID="2"/></Symbol>
	</MultiStudyReview>
	<StudySelSymbol>
		<NoST>1</NoST>
		<ItemData><I>7</I><I>8</I></ItemData>
	</StudySelSymbol>
	<YunSelSymbol><ItemData><I>1</I><I>2</I><I>3</I></ItemData></YunSelSymbol>
	<YunFilter><ItemData><I>9</I></ItemData></YunFilter>
	<MultiSymbol><Study><Item>MACD</Item><Item>成交量</Item></Study></MultiSymbol>
	<MultiCycle>
		<HisType><Item>101</Item><Item>102</Item></HisType>
		<Study><Item>KDJ</Item></Study>
	</MultiCycle>
	<MultiMonitor><SpType><Item>1</Item><Item>2</Item></SpType></MultiMonitor>
</CONFIG>
)";
}

// Names only what the user changed. The system file says Black and AutoLogin 0 while this one says
// White and true, so a loaded record shows which file had the last word.
std::string interface_user() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<ColorScheme N="White"/>
	<Login AutoLogin="true"/>
	<MultiSymbol><Study><Item>KDJ</Item><Item>布林线</Item></Study></MultiSymbol>
</CONFIG>
)";
}

// The background has three different components, so a mix-up of red and blue shows: #010203 must
// read as RGB(1, 2, 3). ValueUp uses separate components to cover that form too.
std::string scheme_black_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<COLORS>
		<ViewBackground COLOR="#010203"/>
		<Text COLOR="#C0C0C0"/>
		<ValueUp R="255" G="45" B="28"/>
	</COLORS>
	<IMAGES>
		<logo IMAGE="black/logo.png"/>
		<ToolBarBk IMAGE="black/toolbar.png"/>
	</IMAGES>
</CONFIG>
)";
}

// ValueUp and ToolBarBk are left out on purpose of the switching test, which expects the values of
// Black to stay for them.
std::string scheme_white_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<COLORS>
		<ViewBackground COLOR="#FFFFFF"/>
		<Text COLOR="#000000"/>
	</COLORS>
	<IMAGES>
		<logo IMAGE="white/标志.png"/>
	</IMAGES>
</CONFIG>
)";
}

// ViewBackground is editable and must win over the system file. Default is not editable, so its
// #123456 must never show up.
std::string scheme_white_user() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<COLORS>
		<ViewBackground COLOR="#F0F0F0"/>
		<Default COLOR="#123456"/>
	</COLORS>
	<IMAGES/>
</CONFIG>
)";
}

// The caption goes into the attribute unescaped, so it must not contain a quote, an ampersand or
// an angle bracket. It belongs to the first cell of the first row, the one caption_of() in the
// load tests reads.
std::string quote_info(const std::string& caption) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<QUOTEINFO_V1>
	<ROW>
		<CELL T=")" + caption + R"(" I="103"/>
		<CELL T="涨跌" I="106"/>
	</ROW>
	<ROW><CELL T="成交量" I="107"/></ROW>
</QUOTEINFO_V1>
)";
}

// The load tests cut single sections out by searching for a tab followed by the tag, so the
// indentation and the order of the three sections are part of what they rely on.
std::string tayun_info() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG_V1>
	<TAYUNINFO><ROW><CELL T="主力" I="7000"/></ROW></TAYUNINFO>
	<TAYUNINFO_I><ROW><CELL T="指数" I="7001"/></ROW></TAYUNINFO_I>
	<TAYUNINFO_CHF><ROW><CELL T="期货" I="7002"/></ROW></TAYUNINFO_CHF>
</CONFIG_V1>
)";
}

// The lines vary what a reader must cope with: several readings, a CRLF ending, runs of spaces, a
// tab, a character listed twice, an ASCII first token and a character without a reading.
std::string pinyin_table() {
    const std::string utf8 =
        "行 xing hang\n"
        "张 zhang zhuang\n"
        "长 chang zhang\r\n"
        "乐  le   yue\n"
        "乐 yue\n"
        "A xing\n"
        "银\n"
        "重\tzhong\n";
    // The conversion comes last because the table is kept in code page 936, where each of these
    // characters takes two bytes; the bytes of 行 are 0xD0 0xD0, the code 0xD0D0 the load test
    // looks up.
    std::string gbk = XStr::UTF82GBK(utf8);
    // A first token of three bytes: one character and a letter.
    gbk += XStr::UTF82GBK("股") + "a gu\n";
    return gbk;
}

std::string hotkey_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
	<KeyWizzard>
		<Item HKCmd="1001" Char="60" Caption="分时图"/>
		<Item HKCmd="1002" Char="61" Caption="上证A股"/>
	</KeyWizzard>
	<HotKey>
		<Item Char="88" Alt="true" Ctrl="false" Shift="false" PageId="0" CmdId="1129"/>
		<Item Char="121" Alt="false" Ctrl="false" Shift="false" PageId="0" CmdId="1123"/>
		<Item Char="112" Alt="0" Ctrl="1" Shift="0" PageId="5" CmdId="0" SymbolId="600000" SvcId="1"/>
		<Item Char="113" PageId="6" CmdId="0"/>
	</HotKey>
</Config>
)";
}

// Two entries give a new key to a target the system file also has: command 1123, and page 5 with
// symbol 600000. The other two are new, so the merged list the load test expects has 4 + 4 - 2 = 6
// keys. One Char is a letter instead of a number.
std::string hotkey_user() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
	<KeyWizzard><Item HKCmd="3000" Char="99" Caption="自选股"/></KeyWizzard>
	<HotKey>
		<Item Char="120" Alt="false" Ctrl="true" Shift="false" PageId="0" CmdId="1123"/>
		<Item Char="65" Alt="false" Ctrl="true" Shift="true" PageId="0" CmdId="2000"/>
		<Item Char="114" Alt="0" Ctrl="1" Shift="0" PageId="5" CmdId="0" SymbolId="600000" SvcId="1"/>
		<Item Char="A" PageId="0" CmdId="2001"/>
	</HotKey>
</Config>
)";
}

// After the plain entries come the awkward ones: 108 twice with different names, an empty name,
// number 0, a number above the 16-bit limit of 65535 and an element that is not an ITEM.
std::string itemno() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<ITEMNO_V1>
	<ITEM I="103" N="现价" S="价" D="2" C="101" EV0="1"/>
	<ITEM I="107" N="成交量" Div="1" MU="1" C="5"/>
	<ITEM I="108" N="成交额" D="300" P="1" AM="3"/>
	<ITEM I="108" N="金额" D="1"/>
	<ITEM I="109" N=""/>
	<ITEM I="0" N="无号"/>
	<ITEM I="70000" N="超界"/>
	<OTHER I="110" N="其他"/>
</ITEMNO_V1>
)";
}

// The same category name appears twice with different items, one category is empty and one item
// has no name.
std::string itemno_category() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<ITEMNO_V1>
	<Category N="行情">
		<ITEM I="103" N="现价" D="2"/>
		<ITEM I="107" N="成交量" S="量"/>
		<ITEM I="109" N=""/>
	</Category>
	<Category N="财务"><ITEM I="201" N="每股收益"/></Category>
	<Category N="空"/>
	<Category N="财务"><ITEM I="202" N="净资产"/></Category>
</ITEMNO_V1>
)";
}

std::string itemno_hotstar() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<ITEMNO_V1>
	<ITEM I="103" N="现价" S="价" MU="1"/>
	<ITEM I="212" N="换手率" D="3" P="1"/>
	<ITEM I="103" N="最新价"/>
</ITEMNO_V1>
)";
}

// Of the six NM entries only the first and the last have a name, an address and a usable port,
// which gives the server count of 2 in the load test. The VIDEO address holds its placeholder
// twice, so replacing just the first would be noticed, and CLOUDDATA is given twice.
std::string net() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<NET_V1>
	<NM Name="本地主站" Ip="127.0.0.1" Port="7709"/>
	<NM Name="无端口" Ip="127.0.0.2" Port="0"/>
	<NM Name="" Ip="127.0.0.3" Port="7709"/>
	<NM Name="无地址" Ip="" Port="7709"/>
	<NM Name="坏端口" Ip="127.0.0.4" Port="x"/>
	<NM Name="备用主站" Ip="localhost" Port="7710"/>
	<UPDATE URL="http://127.0.0.1:8080/update/"/>
	<VIDEO URL="http://127.0.0.1:8080/video?u=$PHONENUM$&amp;again=$PHONENUM$"/>
	<LIVE URL="http://127.0.0.1:8080/live"/>
	<HELP/>
	<CLOUDDATA URL="http://127.0.0.1:8080/first"/>
	<CLOUDDATA URL="http://127.0.0.1:8080/cloud"/>
	<UNKNOWN URL="http://127.0.0.1:8080/unknown"/>
</NET_V1>
)";
}

// The password is inserted as it stands, so characters that XML reserves would break the document.
std::string net_setting_plain(const std::string& password) {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<NETSETTING_V1>
	<PROXY Type="3" Addr="127.0.0.1:1080" User="代理用户" Pass=")" + password + R"("/>
</NETSETTING_V1>
)";
}

std::string min_config_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<PriceFillMode>2</PriceFillMode>
	<ColorVolume>0</ColorVolume>
</CONFIG>
)";
}

// Only ColorVolume is overridden, from 0 to 1; PriceFillMode is left to the system file.
std::string min_config_user() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<ColorVolume>1</ColorVolume>
</CONFIG>
)";
}

std::string private_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG><ShowConsole>1</ShowConsole></CONFIG>
)";
}

std::string dbmatrix_sys() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<SingItemsBI>
		<Item val="1" name="向上笔" txt="向上笔延续"/>
		<Item val="2" name="向下笔" txt="向下笔延续"/>
	</SingItemsBI>
	<SingItemsFX>
		<Item val="10" name="顶分型" txt="顶"/>
	</SingItemsFX>
</CONFIG>
)";
}

// Covers the awkward user entries: two with the same name but different values, and one without
// attributes. The first section of the system file is not mentioned at all.
std::string dbmatrix_user() {
    return R"(<?xml version="1.0" encoding="utf-8"?>
<CONFIG>
	<SingItemsFX>
		<Item val="11" name="底分型" txt="底"/>
		<Item val="12" name="底分型" txt="第二个同名"/>
		<Item/>
	</SingItemsFX>
</CONFIG>
)";
}

// Keeps three quarters of the bytes, so 400 become 300 and the closing root tag is lost. The cut
// counts bytes and may fall inside a Chinese character.
std::string truncated(const std::string& doc) { return doc.substr(0, doc.size() * 3 / 4); }

// Expects an XML declaration, because the search for the root starts behind its "?>". With CONFIG
// and CONFIG_V2 it turns both the opening and the closing tag into CONFIG_V2 and leaves attributes
// and content alone.
std::string with_root(const std::string& doc, const std::string& root) {
    const size_t open = doc.find('<', doc.find("?>") + 2);
    // The name ends at a blank, a slash or a bracket, so roots with attributes and self-closing
    // roots are found too.
    const size_t name_end = doc.find_first_of(" />", open + 1);
    const std::string old_root = doc.substr(open + 1, name_end - open - 1);
    std::string out = doc.substr(0, open + 1) + root + doc.substr(name_end);
    // Searched from the end, since an inner element could have the root's name. A self-closing
    // root has no closing tag, and then the opening tag is the only change.
    const size_t close = out.rfind("</" + old_root + ">");
    if (close != std::string::npos) out.replace(close + 2, old_root.size(), root);
    return out;
}

}  // namespace fixture_docs

// The member m_tree is built before this body runs, so the path functions already point into the
// temporary installation.
config_fixture::config_fixture() {
    // Made by the path functions on first use, as in an installation.
    XPath::GetSysPath(0);
    XPath::GetUserPath();
}

std::string config_fixture::sys_path(const std::string& name) const { return XPath::CombinePath(XPath::GetSysPath(0), name); }

std::string config_fixture::user_path(const std::string& name) const { return XPath::CombinePath(XPath::GetUserPath(), name); }

void config_fixture::write_sys(const std::string& name, const std::string& text) const { write_file(sys_path(name), text); }

void config_fixture::write_user(const std::string& name, const std::string& text) const { write_file(user_path(name), text); }

// Some files are written for one folder only, and SysConfig.xml, SigNoV2.xml and the column lists
// are not written at all: tests that need those add their own. The captions of the six quote
// layouts differ from each other, so a layout read from the wrong file is noticed.
void config_fixture::write_all() const {
    using namespace fixture_docs;
    write_sys("Interface.xml", interface_sys());
    write_user("Interface.xml", interface_user());
    write_sys("ColorScheme.Black.xml", scheme_black_sys());
    write_sys("ColorScheme.White.xml", scheme_white_sys());
    write_user("ColorScheme.White.xml", scheme_white_user());
    write_sys("QuoteInfo.xml", quote_info("现价"));
    write_sys("QuoteInfo_I.xml", quote_info("指数"));
    write_sys("QuoteInfo_CHF.xml", quote_info("结算"));
    write_sys("QuoteInfoEx.xml", quote_info("扩展"));
    write_sys("QuoteInfoEx_I.xml", quote_info("扩展指数"));
    write_sys("QuoteInfoEx_CHF.xml", quote_info("扩展期货"));
    write_sys("TAYunInfo.xml", tayun_info());
    write_sys("py.dt", pinyin_table());
    write_sys("HotKey.xml", hotkey_sys());
    write_user("HotKey.xml", hotkey_user());
    write_sys("ItemNo.xml", itemno());
    write_sys("ItemNoCategory.xml", itemno_category());
    write_sys("ItemNoHotStar.xml", itemno_hotstar());
    write_sys("Net.xml", net());
    write_user("NetSetting.xml", net_setting_plain("旧密码pw"));
    write_sys("MinConfig.xml", min_config_sys());
    write_user("MinConfig.xml", min_config_user());
    write_sys("Private.xml", private_sys());
    write_sys("DBMatrix.xml", dbmatrix_sys());
    write_user("DBMatrix.xml", dbmatrix_user());
}

// Saving goes through a file with ".tmp" added to its name, which cannot be opened while a folder
// has that name. The folder stays empty, so a test can lift the block with a plain remove.
void config_fixture::block_user_write(const std::string& name) const {
    std::filesystem::create_directory(user_path(name) + ".tmp");
}

// Binary mode keeps line endings as they are on disk. If the file cannot be opened, nothing is
// streamed and the result is an empty string.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
