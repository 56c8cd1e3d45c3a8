// velmor: the terminal program. The application object is built first, then every singleton in
// its order, all during static initialisation; the GUI layer then runs the start-up, the message
// loop and the shut-down.
#include "app/shell/frame/startup_objects.h"
#include "app/shell/frame/velmor_app.h"

namespace {
CVelmorApp theApp;
const auto& g_startup_objects = velmor::BuildStartupObjects();
}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
