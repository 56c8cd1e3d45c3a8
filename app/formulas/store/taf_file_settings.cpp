// The parameter-set file, the hidden-line file and the show/hide scheme files.
#include "app/formulas/store/taf_file.h"

#include "app/config/config_xml.h"
#include "base/binstream.h"
#include "base/replace_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A file that does not open gives false; an empty one gives true with no bytes, which both parsers
// take as no records.
bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteBytes(const std::string& path, const qen::binwriter& out)
{
    // The length goes with the pointer because the stream holds zero bytes: version 5 alone is
    // stored as 05 00.
    return qen::replace_file(path, std::string(reinterpret_cast<const char*>(out.buffer()), out.len()));
}

// Reads a count of elements of `element_bytes` each; false when the rest cannot hold them.
bool ReadCount(qen::binreader& in, uint64_t element_bytes, uint32_t& count)
{
    // The product is taken in 64 bits so that a large count cannot wrap: 0x20000000 values of 8
    // bytes would come out as 0 in 32 bits. The callers loop or resize by this count, so a damaged
    // one has to fail here, before memory is taken for it.
    return in.read(count) && uint64_t{count} * element_bytes <= in.unread_size();
}

}  // namespace

bool TAF_File::ParseParams(const std::string& bytes, std::vector<TAF_ParamSet>& sets)
{
    // A file without bytes counts as no sets, but a single byte already fails, since the version
    // takes two.
    if (bytes.empty()) return true;
    qen::binreader in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint16_t version = 0;
    uint32_t count = 0;
    // A record holds at least its key's length byte and its value count.
    if (!in.read(version) || !ReadCount(in, 1 + 4, count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        TAF_ParamSet set;
        uint32_t values = 0;
        if (!in.read(set.key)) return false;
        // Records before version 3 have no id; reading one there would swallow bytes of the value
        // count that follows the key.
        if (version >= 3 && !in.read(set.id)) return false;
        if (!ReadCount(in, 8, values)) return false;
        set.values.resize(values);
        for (double& v : set.values)
            if (!in.read(v)) return false;
        // Added only once all its values are in, so a record cut short leaves the earlier sets in
        // the list and nothing of itself.
        sets.push_back(std::move(set));
    }
    return true;
}

bool TAF_File::ReadParams(const std::string& path, std::vector<TAF_ParamSet>& sets)
{
    std::string bytes;
    return ReadBytes(path, bytes) && ParseParams(bytes, sets);
}

bool TAF_File::WriteParams(const std::string& path, const std::vector<TAF_ParamSet>& sets)
{
    qen::binwriter out(1024);
    // After a failed write ok stays false, the later writes are skipped and the file on disk is
    // not touched. The field order must match ParseParams, which expects the id because kVersion
    // is above 2.
    bool ok = out.write(kVersion) && out.write(static_cast<uint32_t>(sets.size()));
    for (const TAF_ParamSet& set : sets) {
        ok = ok && out.write(set.key) && out.write(set.id) && out.write(static_cast<uint32_t>(set.values.size()));
        for (double v : set.values) ok = ok && out.write(v);
    }
    return ok && WriteBytes(path, out);
}

bool TAF_File::ParseDrawHide(const std::string& bytes, std::vector<TAF_DrawHide>& hides)
{
    if (bytes.empty()) return true;
    qen::binreader in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Read to step past it; no field of this layout depends on the version.
    uint16_t version = 0;
    uint32_t count = 0;
    if (!in.read(version) || !ReadCount(in, 1 + 4, count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        TAF_DrawHide hide;
        uint32_t lines = 0;
        if (!in.read(hide.name) || !ReadCount(in, 4, lines)) return false;
        hide.lines.resize(lines);
        for (int32_t& line : hide.lines) {
            // Line numbers are stored as unsigned 32-bit values and cast back, so -1 is written as
            // FF FF FF FF and returns as -1.
            uint32_t v = 0;
            if (!in.read(v)) return false;
            line = static_cast<int32_t>(v);
        }
        hides.push_back(std::move(hide));
    }
    return true;
}

bool TAF_File::ReadDrawHide(const std::string& path, std::vector<TAF_DrawHide>& hides)
{
    std::string bytes;
    return ReadBytes(path, bytes) && ParseDrawHide(bytes, hides);
}

bool TAF_File::WriteDrawHide(const std::string& path, const std::vector<TAF_DrawHide>& hides)
{
    qen::binwriter out(1024);
    bool ok = out.write(kVersion) && out.write(static_cast<uint32_t>(hides.size()));
    for (const TAF_DrawHide& hide : hides) {
        ok = ok && out.write(hide.name) && out.write(static_cast<uint32_t>(hide.lines.size()));
        for (int32_t line : hide.lines) ok = ok && out.write(static_cast<uint32_t>(line));
    }
    return ok && WriteBytes(path, out);
}

bool TAF_File::ReadSchemes(const std::string& path, std::vector<TAF_StudySchemes>& out, int32_t owner)
{
    namespace cx = config_xml;
    cx::pt::ptree doc;
    if (cx::read_file(path, doc) != cx::read_result::ok) return false;
    const cx::pt::ptree* root = cx::child(doc, "CONFIG");
    // A document without CONFIG counts as no schemes and succeeds, unlike a file that cannot be
    // read.
    if (!root) return true;
    for (const auto& [tag, study] : *root) {
        if (tag != "STUDY") continue;
        TAF_StudySchemes entry;
        entry.name = cx::text_attribute(study, "NAME");
        for (const auto& [scheme_tag, scheme] : study) {
            if (scheme_tag != "SCHEME") continue;
            TAF_ShowScheme s;
            s.name = cx::text_attribute(scheme, "NAME");
            s.shortcut = cx::number_attribute<int32_t>(scheme, "SHORTCUT", 0);
            s.owner = owner;
            for (const auto& [hide_tag, hide] : scheme)
                if (hide_tag == "HIDE") s.lines.push_back(cx::number_attribute<int32_t>(hide, "I", 0));
            entry.schemes.push_back(std::move(s));
        }
        // Entries are appended without merging by name, so reading two files that both hold a
        // study gives two entries for it.
        out.push_back(std::move(entry));
    }
    return true;
}

bool TAF_File::WriteSchemes(const std::string& path, const std::vector<TAF_StudySchemes>& entries, int32_t owner)
{
    namespace cx = config_xml;
    cx::pt::ptree doc;
    cx::pt::ptree& root = cx::add_element(doc, "CONFIG");
    for (const TAF_StudySchemes& entry : entries) {
        // The study element is written even when none of its schemes belongs to owner; ReadSchemes
        // then returns it with an empty scheme list.
        cx::pt::ptree& study = cx::add_element(root, "STUDY");
        cx::set_attribute(study, "NAME", cx::to_utf8(entry.name));
        for (const TAF_ShowScheme& s : entry.schemes) {
            if (s.owner != owner) continue;
            cx::pt::ptree& scheme = cx::add_element(study, "SCHEME");
            cx::set_attribute(scheme, "NAME", cx::to_utf8(s.name));
            cx::set_attribute(scheme, "SHORTCUT", std::to_string(s.shortcut));
            for (int32_t line : s.lines) cx::set_attribute(cx::add_element(scheme, "HIDE"), "I", std::to_string(line));
        }
    }
    return cx::write_file(path, doc);
}
