// Registers the information views of this folder with the view factory: the quote information
// panels, the symbol quote tabs and the text company information.
#pragma once

void RegisterInfoViews();
