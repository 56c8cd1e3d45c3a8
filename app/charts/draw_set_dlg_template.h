#pragma once

// Registers the properties dialog's template once.
void RegisterDrawSetTemplate();
