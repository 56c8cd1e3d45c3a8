/*
 * Turns formula records into the bytes of a formula file and back. Export builds the header, the
 * records and an end mark in memory, has Protect finish the bytes and then replaces the file;
 * import runs Unprotect first and reads in the same order. A record carries no length of its own,
 * so the field order of WriteStudy and ReadStudy must match exactly, and a field that came later
 * is read only from the version that has it.
 */
#include "app/formulas/store/taf_file.h"

#include "base/binstream.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "base/replace_file.h"

#include <fstream>
#include <iterator>

namespace {

std::string Gbk(const wchar_t* text) { return qen::text::wide_to_gbk(text); }

// The smallest formula record: seven one-byte texts, three counts and four words.
constexpr uint64_t kMinRecordBytes = 7 + 3 * 4 + 4 * 4;
// The smallest parameter: a one-byte text and three words.
constexpr uint64_t kMinParamBytes = 1 + 3 * 4;

bool ReadDoubles(qen::binreader& in, std::vector<double>& values)
{
    uint32_t count = 0;
    // Checked in 64 bits before the resize: a damaged count of 536870912 times 8 is 4294967296,
    // which would wrap to 0 in 32 bits and pass.
    if (!in.read(count) || uint64_t{count} * 8 > in.unread_size()) return false;
    values.resize(count);
    for (double& v : values)
        if (!in.read(v)) return false;
    return true;
}

bool WriteDoubles(qen::binwriter& out, const std::vector<double>& values)
{
    if (!out.write(static_cast<uint32_t>(values.size()))) return false;
    for (double v : values)
        if (!out.write(v)) return false;
    return true;
}

}  // namespace

bool TAF_File::ReadWholeFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool TAF_File::WriteStudy(qen::binwriter& out, const TAF_StudyInfo& study)
{
    // Encryption works on copies, so the record in memory stays plain. A formula with no password
    // is written in plain text, and ReadStudy takes a non-empty password field as the sign that
    // both texts are encrypted.
    std::string source = study.source;
    std::string password;
    if (!study.password.empty()) {
        if (!EncryptText(study.source, source) || !EncryptText(study.password, password)) return false;
    }
    bool ok = out.write(study.name) && out.write(study.description) && out.write(study.typePath) &&
              out.write(study.version) && out.write(study.explanation) && out.write(source) && out.write(password) &&
              out.write(static_cast<uint32_t>(study.params.size()));
    for (const TAF_StudyParam& p : study.params)
        ok = ok && out.write(p.name) && out.write(p.minimum) && out.write(p.maximum) && out.write(p.defaultValue);
    return ok && WriteDoubles(out, study.axisLines) && WriteDoubles(out, study.auxValues) &&
           out.write(study.initWord) && out.write(study.axisType) && out.write(study.flags) &&
           out.write(study.decimals) && out.write(study.reserved1) && out.write(study.reserved2);
}

TAF_File::RecordRead TAF_File::ReadStudy(qen::binreader& in, TAF_StudyInfo& study, uint16_t version)
{
    std::string source, password;
    uint32_t count = 0;
    if (!in.read(study.name) || !in.read(study.description) || !in.read(study.typePath) || !in.read(study.version) ||
        !in.read(study.explanation) || !in.read(source) || !in.read(password) || !in.read(count))
        return RecordRead::truncated;
    // A parameter takes at least 13 bytes, so a count of 100 needs 1300 unread bytes; a larger
    // claim is refused before the vector is sized for it.
    if (count * kMinParamBytes > in.unread_size()) return RecordRead::truncated;
    study.params.resize(count);
    for (TAF_StudyParam& p : study.params)
        if (!in.read(p.name) || !in.read(p.minimum) || !in.read(p.maximum) || !in.read(p.defaultValue))
            return RecordRead::truncated;
    if (!ReadDoubles(in, study.axisLines) || !ReadDoubles(in, study.auxValues) || !in.read(study.initWord) ||
        !in.read(study.axisType) || !in.read(study.flags) || !in.read(study.decimals))
        return RecordRead::truncated;
    // The words stay 0 for files older than the version that brought them, 4 for the first and 5
    // for the second. They are the last fields, so an older record simply ends sooner.
    study.reserved1 = 0;
    study.reserved2 = 0;
    if (version >= 4 && !in.read(study.reserved1)) return RecordRead::truncated;
    if (version >= 5 && !in.read(study.reserved2)) return RecordRead::truncated;
    // A path without a group separator gets a type in front: 趋势型 becomes 技术指标/趋势型. A byte search
    // is enough, as no second byte of a code page 936 character equals the slash.
    if (study.typePath.find('/') == std::string::npos) study.typePath = Gbk(L"技术指标/") + study.typePath;

    study.password.clear();
    study.source = source;
    // The whole record is consumed by now, so the import can go on with the next one after a
    // failed decryption.
    if (!password.empty()) {
        // A protected text that does not decrypt here (another installation's key, damage) must
        // not pass for the formula: its source would be the encrypted text.
        if (!DecryptText(password, study.password) || study.password.empty()) return RecordRead::undecryptable;
        if (!DecryptText(source, study.source)) return RecordRead::undecryptable;
    }
    return RecordRead::ok;
}

bool TAF_File::BuildStudies(const std::vector<TAF_StudyPtr>& studies, bool protect, std::string& bytes)
{
    uint32_t date = m_stampDate, time = m_stampTime;
    if (!m_fixedStamp) {
        const std::tm now = qen::clock::local_now();
        // tm_year counts from 1900 and tm_mon from 0, hence the additions. The parts sit side by
        // side as decimal digits: 14:07:09 becomes 140709.
        date = static_cast<uint32_t>((now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday);
        time = static_cast<uint32_t>(now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec);
    }
    qen::binwriter out(4096);
    const uint8_t flag = protect ? 1 : 0;
    out.write(kVersion);
    out.write(flag);
    out.write(uint32_t{0});  // the checksum and the zero field, stamped by Protect
    out.write(uint8_t{0});
    out.write(static_cast<uint32_t>(studies.size()));
    out.write(date);
    out.write(time);
    for (const TAF_StudyPtr& study : studies) {
        if (!study || !WriteStudy(out, *study)) {
            m_lastError = Gbk(L"保存指标文件失败");
            return false;
        }
    }
    if (!out.write(kEndMark)) {
        m_lastError = Gbk(L"保存指标文件失败");
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(out.buffer()), out.len());
    return Protect(bytes, protect);
}

bool TAF_File::ExportStudies(const std::string& path, const std::vector<TAF_StudyPtr>& studies, bool protect)
{
    m_lastError.clear();
    std::string bytes;
    // All bytes are ready before the file at path is touched, so a formula that cannot be written
    // leaves the old file as it was.
    if (!BuildStudies(studies, protect, bytes)) return false;
    if (!qen::replace_file(path, bytes)) {
        m_lastError = Gbk(L"创建指标文件失败");
        return false;
    }
    return true;
}

bool TAF_File::ImportStudies(const std::string& path, std::vector<TAF_StudyPtr>& studies)
{
    m_lastError.clear();
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        m_lastError = Gbk(L"打开指标文件失败");
        return false;
    }
    return ImportStudiesFrom(std::move(bytes), studies);
}

// Formulas are appended to studies and stay there even on a false return: LoadStudies uses what
// could be read and takes false to mean that the file was not read whole.
bool TAF_File::ImportStudiesFrom(std::string bytes, std::vector<TAF_StudyPtr>& studies)
{
    m_lastError.clear();
    // An empty file counts as one with no formulas, not as a damaged one.
    if (bytes.empty()) return true;
    if (!Unprotect(bytes)) return false;
    qen::binreader in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint16_t version = 0;
    if (!in.read(version)) return false;
    uint8_t flag = 0, reserved = 0;
    uint32_t checksum = 0, count = 0, date = 0, time = 0;
    // Files below version 2 have no flag and no checksum, so their header goes straight on to the
    // reserved byte.
    if (version >= 2 && (!in.read(flag) || !in.read(checksum))) return false;
    if (!in.read(reserved) || !in.read(count) || !in.read(date) || !in.read(time)) return false;
    // A count that the bytes cannot hold is refused before anything is read for it.
    if (count * kMinRecordBytes > in.unread_size()) {
        m_lastError = Gbk(L"读取指标文件失败");
        return false;
    }
    std::string undecryptable;
    for (uint32_t i = 0; i < count; ++i) {
        auto study = std::make_shared<TAF_StudyInfo>();
        const RecordRead read = ReadStudy(in, *study, version);
        // After a cut record the start of the next one is unknown, so reading stops here; the
        // formulas before it are kept.
        if (read == RecordRead::truncated) {
            m_lastError = Gbk(L"读取指标文件失败");
            return false;
        }
        if (read == RecordRead::undecryptable) {
            undecryptable += (undecryptable.empty() ? "" : ", ") + study->name;
            continue;
        }
        studies.push_back(std::move(study));
    }
    uint16_t end = 0;
    if (!in.read(end)) return false;
    // Reported only once the rest is read: with A, B and C in the file and B undecryptable, A and
    // C are in studies and the message names B.
    if (!undecryptable.empty()) {
        m_lastError = Gbk(L"指标无法解密: ") + undecryptable;
        return false;
    }
    return true;
}
