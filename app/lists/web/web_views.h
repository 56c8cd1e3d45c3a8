// Registers the web views of this folder with the view factory.
#pragma once

void RegisterWebViews();
