#include "app/config/user_info.h"

#include "app/config/config_paths.h"
#include "app/config/sys_config.h"

#include "base/base64.h"
#include "base/binstream.h"
#include "base/common/xcrpy.h"
#include "base/damaged_files.h"
#include "base/replace_file.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kFileName = "user.bin";
constexpr unsigned kOwnerOnly = 0600;

// The futures product serves one market; the others (but the one without stocks) the two stock
// exchanges.
constexpr uint8_t kFuturesMarket = 16;
constexpr uint8_t kStockMarkets[] = {1, 2};

}  // namespace

const unsigned char CUserInfo::kDefaultIv[16] = {0x5d, 0x84, 0xc2, 0x1a, 0x9e, 0x07, 0xb3, 0xf6,
                                                 0x68, 0x2c, 0xd1, 0x95, 0x0e, 0x7b, 0x4a, 0xe0};

CUserInfo::CUserInfo(ProductKindSource productKind) : m_productKind(std::move(productKind)) {}

CUserInfo::~CUserInfo() {
    if (m_held) Save();
}

std::vector<uint8_t> CUserInfo::DefaultMarkets() const {
    const int kind = m_productKind ? m_productKind() : 0;
    if (kind == CSysConfig::kProductWithoutStocks) return {};
    if (kind == CSysConfig::kProductFutures) return {kFuturesMarket};
    return {std::begin(kStockMarkets), std::end(kStockMarkets)};
}

bool CUserInfo::Save() const {
    qen::binwriter writer;
    // A password the user did not ask to keep never reaches the disk.
    const std::string& password = m_remember == 1 ? m_password : std::string();
    bool ok = writer.write(m_userName) && writer.write(password) && writer.write(m_serverIndex) &&
              writer.write(m_remember) && writer.write(static_cast<uint32_t>(m_markets.size()));
    for (uint8_t market : m_markets) ok = ok && writer.write(market);
    if (!ok) return false;

    std::string cipher;
    if (!XCrpy::AES_Encrypt(kDefaultIv, std::string(reinterpret_cast<const char*>(writer.buffer()), writer.len()), cipher)) return false;
    std::string text;
    if (!qen::base64().encode(cipher.data(), static_cast<int>(cipher.size()), text)) return false;
    return qen::replace_file(config_xml::sys_file(kFileName), text, kOwnerOnly);
}

void CUserInfo::Clear() {
    m_userName.clear();
    m_password.clear();
    m_serverIndex = 0;
    m_remember = 0;
    m_markets.clear();
    m_held = false;
}

bool CUserInfo::Load() {
    const std::string path = config_xml::sys_file(kFileName);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    in.close();
    // What is read from here on is the record's, also when the file turns out damaged.
    m_held = true;
    // A record that does not read whole goes aside: the exit's save would otherwise replace it
    // with a record of what could be read.
    const auto damaged = [&] {
        qen::damaged::set_aside(path);
        return false;
    };

    // A damaged file decodes or deciphers to nothing, and the first field read then fails.
    qen::binbuffer cipher;
    std::string plain;
    if (qen::base64().decode(file.c_str(), cipher))
        XCrpy::AES_Decrypt(kDefaultIv, cipher.to_string(), plain);
    qen::binreader reader(plain.data(), static_cast<uint32_t>(plain.size()));

    if (!reader.read(m_userName) || !reader.read(m_password) || !reader.read(m_serverIndex) ||
        !reader.read(m_remember))
        return damaged();

    m_markets = DefaultMarkets();
    if (reader.unread_size() < sizeof(uint32_t)) return true;  // written before the market list existed

    m_markets.clear();
    uint32_t count = 0;
    if (!reader.read(count)) return damaged();
    // One byte at a time: a count from the file never sizes an allocation.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t market = 0;
        if (!reader.read(market)) return damaged();
        m_markets.push_back(market);
    }
    return true;
}
