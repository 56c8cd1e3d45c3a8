// The readable text of an HTML page: tags dropped, scripts and styles left out, block elements and <br> as line
// breaks, runs of white space folded, the common character entities decoded.
#pragma once

#include <string>
#include <string_view>

namespace qen::browser {

// `html` is UTF-8; so is the result.
std::string html_to_text(std::string_view html);

// The page's title (<title>), empty when it has none.
std::string html_title(std::string_view html);

}  // namespace qen::browser
