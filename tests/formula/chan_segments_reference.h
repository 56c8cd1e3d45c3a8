// The plain segment search, every scan walking its list from the first record: the reference
// the engine's own segments are held equal to.
#pragma once

#include "formula/chan/chan_engine.h"

namespace chan_segments_reference {

// What TAF_ChanEngine::BuildSegments does, the slow way.
void BuildSegments(TAF_ChanEngine& engine);

}  // namespace chan_segments_reference
