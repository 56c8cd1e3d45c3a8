/*
 * Adjusts the process environment for the web engine; a static flag makes later calls return at
 * once.
 */
#include "platform/browser/engine/engine_setup.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <unistd.h>

namespace qen::browser {

void prepare_engine() {
    static bool done = false;
    if (done) return;
    done = true;
    // A non-empty value already in the environment is kept.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        qWarning("web engine: running as root, its sandbox is switched off");
    }
}

}  // namespace qen::browser
