// Telling every frame that the indicator templates changed, so that each reloads its template
// menus. The dialogs sit below the frames: the main frame sets the handler at start-up; before
// that (and in tests that set none) nothing is told.
#pragma once

#include <functional>

void SetTemplatesChangedHandler(std::function<void()> handler);
void NotifyTemplatesChanged();
