// A diagnostic switch for maintainers (Private.xml, set by hand): read from the system folder,
// then the user folder; never written.
#pragma once

#include <cstdint>

class CPrivateConfig {
public:
    void Load();

    int32_t ShowConsole = 0;  // above 0: the K-line view prints the bars it finds invalid
};
