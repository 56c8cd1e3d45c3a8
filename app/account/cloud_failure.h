// What a failed request of the cloud selection service tells the user, in words rather than
// codes: the connection failed, the service refused the logged-in user, or it does not know the
// strategy or could not run it.
#pragma once

#include <string>

class CCloudHttp;

// After `FindSelectionID` failed or found no id for the strategy `name` (code page 936).
std::wstring SelectionLookupFailure(const CCloudHttp& http, const std::string& name);
// After `SelectSymbols` failed for the strategies `names` (code page 936, as configured).
std::wstring SelectionRunFailure(const CCloudHttp& http, const std::string& names);
