// Steps shared by the rule-set stroke builders.
#pragma once

#include "formula/chan/chan_engine.h"

// Appends s with seq = its position and the builder defaults of the other fields.
void AppendStroke(TAF_ChanEngine::StrokeList& strokes, TAF_ChanStroke s);
// The stored strokes, newest first, that lie within [low, high]; reachedFirst tells whether
// the walk got to the oldest stored stroke.
int CountEngulfedStrokes(const TAF_ChanEngine::StrokeList& strokes, float high, float low, bool& reachedFirst);
// Removes the newest stroke when a later bar reaches its end price again.
void DropPassedLastStroke(TAF_ChanEngine& engine);
// Marks the vertices of the stored strokes and clears every other stroke mark.
void MarkStoredStrokes(TAF_ChanEngine& engine);
