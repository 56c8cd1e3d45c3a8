// Reading one notification from its JSON text.
#pragma once

#include <memory>
#include <string>

#include "modules/notify/notify_data.h"

// Null for an empty text, a text that is not JSON, or one without the object "notify".
// Never throws.
std::shared_ptr<notify_data> parse_notify(const std::string& text);
