/*
 * Defines the shared window texts and the log folder; the function-local statics are built on
 * first use, whatever the initialisation order.
 */
#include "app/shell/shell_messages.h"

namespace velmor {

const wchar_t* const kMainWindowClassName = L"CLASSNAME_QEN_HOXU_VELMOR";
const wchar_t* const kProductTitle = L"Velmor金融终端";

std::string& LogFolder() {
    static std::string folder;
    return folder;
}

const std::wstring& MissingValueText() {
    static const std::wstring text = L"--";
    return text;
}

}  // namespace velmor
