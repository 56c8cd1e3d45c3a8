// The formula directory's files: formula files (SysTA.taf, UserTA.taf and the "*.rch" export
// files, one layout), the parameter-set and hidden-line files, the show/hide scheme files and
// the two extension files. One short-lived object per file operation; it keeps the window that
// owns its prompts and message boxes and the text of its last failure.
//
// Binary files are little-endian streams with a version first; they are built whole in memory
// and replace the old file through "<name>.tmp", so a failed write leaves the old file.
#pragma once

#include "app/formulas/store/study_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qen {
class binreader;
class binwriter;
}  // namespace qen
class CWnd;

class TAF_File {
public:
    static constexpr uint16_t kVersion = 5;
    static constexpr uint16_t kEndMark = 0x7A1B;

    // How one formula record came out of a stream.
    enum class RecordRead { ok, truncated, undecryptable };

    TAF_File() = default;
    virtual ~TAF_File() = default;

    void SetOwner(CWnd* owner) { m_owner = owner; }
    const std::string& GetLastError() const { return m_lastError; }

    // Formula files. The importer appends what it reads, also on failure: the records before a
    // damaged one, and every record but those whose protected texts do not decrypt here (their
    // names are listed in the last error and the import answers false).
    bool ExportStudies(const std::string& path, const std::vector<TAF_StudyPtr>& studies, bool protect);
    bool ImportStudies(const std::string& path, std::vector<TAF_StudyPtr>& studies);
    // The same over a file's bytes in memory (the readers' whole work after loading the file).
    bool ImportStudiesFrom(std::string bytes, std::vector<TAF_StudyPtr>& studies);
    // The bytes ExportStudies writes, without writing them; false as ExportStudies.
    bool BuildStudies(const std::vector<TAF_StudyPtr>& studies, bool protect, std::string& bytes);

    bool WriteStudy(qen::binwriter& out, const TAF_StudyInfo& study);
    RecordRead ReadStudy(qen::binreader& in, TAF_StudyInfo& study, uint16_t version);

    // Parameter sets and hidden lines; the readers append complete records and fail on the
    // first one that is cut short.
    bool WriteParams(const std::string& path, const std::vector<TAF_ParamSet>& sets);
    bool ReadParams(const std::string& path, std::vector<TAF_ParamSet>& sets);
    static bool ParseParams(const std::string& bytes, std::vector<TAF_ParamSet>& sets);
    bool WriteDrawHide(const std::string& path, const std::vector<TAF_DrawHide>& hides);
    bool ReadDrawHide(const std::string& path, std::vector<TAF_DrawHide>& hides);
    static bool ParseDrawHide(const std::string& bytes, std::vector<TAF_DrawHide>& hides);

    // Show/hide schemes (XML, UTF-8 on disk). The reader stamps every scheme with `owner`; the
    // writer writes only the schemes of `owner`.
    bool ReadSchemes(const std::string& path, std::vector<TAF_StudySchemes>& out, int32_t owner);
    bool WriteSchemes(const std::string& path, const std::vector<TAF_StudySchemes>& entries, int32_t owner);

    // The extension files have no content of their own.
    bool ReadExtension(const std::string&) { return true; }
    bool WriteExtension(const std::string&) { return true; }

    // Protection of a whole formula file in memory (taf_file_protect.cpp).
    bool Protect(std::string& bytes, bool protect);
    bool Unprotect(std::string& bytes);
    static bool Scramble(unsigned char* bytes, int64_t length, const std::string& password);

    // The stamp written into the header; the current date and time unless set (the build tool
    // sets a fixed one so that the shipped file depends on its sources only).
    void SetStamp(uint32_t date, uint32_t time)
    {
        m_stampDate = date;
        m_stampTime = time;
        m_fixedStamp = true;
    }

    // A formula's protected text: AES with the formula-file constant as IV, kept as base64.
    static bool EncryptText(const std::string& plain, std::string& stored);
    static bool DecryptText(const std::string& stored, std::string& plain);

private:
    // Asks for a password in the owner's masked input box; false when the user cancels.
    bool AskPassword(const wchar_t* prompt, std::string& password);
    void ShowMessage(const wchar_t* text);
    static bool ReadWholeFile(const std::string& path, std::string& bytes);

    CWnd* m_owner = nullptr;
    std::string m_lastError;
    uint32_t m_stampDate = 0;
    uint32_t m_stampTime = 0;
    bool m_fixedStamp = false;
};
