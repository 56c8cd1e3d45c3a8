// Thumbnail pictures of the indicators ("StudyThumb.xml", system then user folder): indicator id
// to picture file name, both code page 936. The pictures lie in "res/study_thumb/" under the
// system folder; "#DEFAULT#" names the picture of every indicator without one of its own.
#pragma once

#include <map>
#include <string>

class CStudyThumbConfig {
public:
    // Empties the map, then reads the system file and the user file over it.
    void Load();
    // False for a missing or malformed file or one without "CONFIG"; pairs read stay.
    bool ReadFile(const std::string& path);
    // The id's picture, else the default picture, else empty.
    std::string GetImage(const std::string& id) const;

private:
    std::map<std::string, std::string> m_images;
};
