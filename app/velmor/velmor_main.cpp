// velmor: the terminal program. The application object is built first, then every singleton in
// its order, all during static initialisation; the GUI layer then runs the start-up, the message
// loop and the shut-down.
#include <malloc.h>

#include "app/shell/frame/startup_objects.h"
#include "app/shell/frame/velmor_app.h"

namespace {
CVelmorApp theApp;
const auto& g_startup_objects = velmor::BuildStartupObjects();
}  // namespace

int main(int argc, char** argv)
{
    // Every compressed message makes the transport's compressor allocate a work area of some
    // 70 KB and free it again; with the allocator's default limits the heap hands that memory
    // back to the system after some messages and faults it in again for the next. Memory at the
    // top of the heap is kept up to 32 MB and blocks below 1 MB come from the heap, so the work
    // area is reused. Measured (Release, the transport's loopback benchmark on a loaded 8-core
    // machine, three runs each): 16 KB messages 490 -> 740 MB/s, 1 KB messages 420 -> 550 MB/s,
    // page faults 60,000 -> 16,000 to 34,000; the pushed-snapshot path, whose small messages
    // the program only receives, showed no change beyond the noise (17,000 packets/s either way).
    // The terminal sends large messages when it uploads user files and registers long symbol
    // lists.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    return AfxWinMain(argc, argv);
}
