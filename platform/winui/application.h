// The GUI layer's application object and message loop.
#pragma once

namespace qen::winui {

// Creates the application object once, before the first window; later calls do nothing.
void InitializeGui(int& argc, char** argv);
bool GuiInitialized();
// Runs the message loop until PostQuitMessage; answers its exit code.
int RunMessageLoop();
// Handles what is pending (input, posted messages, paints, timers) without waiting.
void ProcessPendingEvents();

}  // namespace qen::winui
