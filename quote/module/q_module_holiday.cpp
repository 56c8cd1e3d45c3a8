/*
 * Loads the holiday list and the profile dictionary from files under the system path and gives out
 * copies of them. Holidays are kept in the module and also handed to every market registered at
 * load time; profiles stay in the module's map. Each table has its own lock, and readers get
 * copies, so nothing they hold depends on that lock.
 */
#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/binstream.h"
#include "base/strutil.h"
#include "quote/module/q_holiday.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_number_text.h"
#include "quote/module/q_xml.h"

namespace pt = boost::property_tree;

bool q_module::load_holiday_file()
{
    pt::ptree document;
    if (q_read_xml(get_sys_path() + "/Holiday.xml", document) != q_xml_result::ok)
        return false;
    const auto root = document.get_child_optional("CONFIG_V1");
    if (!root)
        return false;

    std::vector<holiday_t> holidays;
    for (const auto& [tag, group] : *root) {
        if (tag != "HOLIDAY")
            continue;
        const std::string region = q_xml_attr(group, "C");
        if (region.empty())
            continue;
        for (const auto& [htag, holiday] : group) {
            // Date 0 marks an entry to skip: a tag other than H yields it, and so does a D that
            // reads as 0.
            const uint32_t date = htag == "H" ? q_xml_number(holiday, "D") : 0;
            if (date != 0)
                holidays.push_back(holiday_t{region, date});
        }
    }
    {
        // The list is replaced only after parsing, so a file that cannot be used leaves the old
        // holidays in place.
        qen::lock::scoped_lock guard(m_holiday_lock);
        m_holidays = holidays;
    }
    std::vector<std::shared_ptr<q_market>> markets;
    {
        // Only the pointers are gathered under this lock; the markets are called after its
        // release, so their own locking cannot tangle with it.
        qen::lock::scoped_lock guard(m_markets_lock);
        for (const auto& entry : m_markets)
            markets.push_back(entry.second);
    }
    for (const auto& market : markets)
        market->get_holiday()->set_holidays(holidays);
    return true;
}

void q_module::get_holiday_vector(std::vector<holiday_t>& holidays) const
{
    qen::lock::scoped_lock guard(m_holiday_lock);
    holidays = m_holidays;
}

void q_module::add_profile(const profile_t& profile)
{
    if (profile.key == 0 || profile.text.empty())
        return;
    qen::lock::scoped_lock guard(m_profile_lock.wlocker());
    m_profiles[profile.key] = profile;
}

bool q_module::get_profile(uint64_t key, profile_t& profile) const
{
    qen::lock::scoped_lock guard(m_profile_lock.rlocker());
    const auto it = m_profiles.find(key);
    if (it == m_profiles.end())
        return false;
    profile = it->second;
    return true;
}

bool q_module::load_profile()
{
    qen_printf("loading profile\n");
    qen::lock::scoped_lock guard(m_profile_lock.wlocker());
    // Emptied before the file is opened: a missing file means an empty dictionary, and a truncated
    // one leaves the records read before the break.
    m_profiles.clear();

    std::ifstream in(get_sys_path() + "/Profile.bin", std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader takes a 32-bit length, which the cast below would otherwise cut short.
    if (bytes.size() > UINT32_MAX)
        return false;
    qen::binreader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint32_t head = 0;
    uint32_t count = 0;
    if (!reader.read(head) || !reader.read(count))
        return false;
    // The count comes from the file: each record is read only when its bytes are there.
    for (uint32_t i = 0; i < count; ++i) {
        profile_t entry;
        if (!reader.read(entry.key) || !reader.read(entry.text) || !reader.read(entry.value))
            return false;
        if (entry.key != 0 && !entry.text.empty())
            m_profiles[entry.key] = std::move(entry);
    }
    return true;
}
