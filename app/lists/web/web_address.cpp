/*
 * Builds addresses from the arguments alone, keeping no state between calls. Symbol codes, and the
 * user name in the cloud query, pass through Encode before they join a URL, while base addresses
 * and the target path go in as they are. The scheme name decides whether a theme part is added.
 * WebF10 differs from the others in returning wide text, or nothing when the market has no folder.
 */
#include "app/lists/web/web_address.h"

#include "app/account/cloud_http.h"
#include "base/common/xstr.h"

#include <algorithm>
#include <cctype>

namespace web_address {

namespace {

// Scheme names are compared without regard to case: the shipped scheme is "Black".
std::string upper(std::string text)
{
    // toupper is undefined for most negative values, and a plain char above 127 may be negative,
    // hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::string Encode(const std::string& text) { return CCloudHttp::EncodeParam(text); }

std::string Cloud(const CloudRequest& r)
{
    const std::string moment = std::to_string(r.moment);
    // The time sent and the time in the key must be the same moment; the key takes the user name
    // unencoded.
    std::string url = r.base + "/" + r.target + "?appUserName=" + Encode(r.account.user) + "&appUserTime=" + moment +
                      "&appUserKey=" + CCloudHttp::MakeIdentity(r.account.user, r.account.password, r.moment);
    if (r.symbol) url += "&SvcId=" + std::to_string(r.symbol->market) + "&SymId=" + Encode(r.symbol->code);
    const std::string scheme = upper(r.scheme);
    if (scheme == "BLACK" || scheme == "REDBLACK") url += "&theme=1";
    if (r.timeStamp) url += "&_=" + moment;
    return url;
}

std::string FundFlow(const std::string& base, const symbol_info& symbol)
{
    return base + "/fundFlow/?symId=" + Encode(symbol.code) + "&svcId=" + std::to_string(symbol.market);
}

std::string FundFlowTheme(const std::string& scheme)
{
    const std::string name = upper(scheme);
    // Here theme=1 goes with the light schemes, while Cloud sends it for the dark ones, so the two
    // tests cannot be shared.
    return name == "WHITE" || name == "REDWHITE" ? "&theme=1" : "";
}

std::optional<std::wstring> WebF10(const std::string& base, const symbol_info& symbol, bool is_index)
{
    std::string path;
    // Tested before the market, so an index gets an address whatever its market number.
    if (is_index) {
        path = "/indx" + Encode(symbol.code) + "/zsgkhome.shtml";
    } else {
        const char* folder = nullptr;
        switch (symbol.market) {
            case 1: case 3: folder = "/sz"; break;
            case 2: case 4: folder = "/sh"; break;
            case 10: folder = "/bj"; break;
            case 5: case 6: case 7: case 8: case 9: case 11: folder = "/future"; break;
            default: return std::nullopt;
        }
        // Market 2 with code 600000 gives "/sh600000/cpbdhome.shtml" after the base.
        path = folder + Encode(symbol.code) + (symbol.market == 10 ? "/cwfxhome.shtml" : "/cpbdhome.shtml");
    }
    return std::wstring(XStr::ASC2UNC(base + path).GetString());
}

}  // namespace web_address
