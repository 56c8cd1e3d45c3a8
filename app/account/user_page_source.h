// The user's own pages, as the cloud upload packs them. The page frame sits above the account
// windows, so it implements this and the frame hands it to the upload window.
#pragma once

#include "platform/win/cstring.h"

#include <vector>

class CUserPageSource {
public:
    virtual ~CUserPageSource() = default;
    virtual void GetUserPageNames(std::vector<CString>& names) const = 0;
};
