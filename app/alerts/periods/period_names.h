// The display name of a history type (a bar period), as 8-bit text in code page 936.
#pragma once

#include <string>

std::string GetHisTypeName(unsigned short his_type);
