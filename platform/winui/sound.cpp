// Sounds: WAV files played by the desktop's sound player in the background. Only a file that
// starts as a RIFF WAVE file is handed on; the player runs as a process of its own with the
// path as its one argument, and a new sound (or a null name) stops the one that plays.
#include "platform/winui/system.h"
#include "platform/winui/test_hooks.h"
#include "platform/winui/window_impl.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

using namespace qen::winui;

namespace {
struct Player {
    QPointer<QProcess> process;
    bool loop = false;
};
Player& player() {
    static Player p;
    return p;
}

bool is_wav_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WAVE";
}

// The first sound player found on the PATH.
QString player_program() {
    for (const char* name : {"paplay", "pw-play", "aplay"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return found;
    }
    return QString();
}

void stop_playing() {
    Player& p = player();
    p.loop = false;
    if (QProcess* proc = p.process) {
        proc->disconnect();
        proc->kill();
        proc->waitForFinished(1000);
        proc->deleteLater();
    }
    p.process = nullptr;
}

bool start_playing(const QString& program, const QString& path, bool loop, bool wait) {
    auto* proc = new QProcess(QCoreApplication::instance());
    proc->setProgram(program);
    proc->setArguments({path});
    proc->setStandardOutputFile(QProcess::nullDevice());
    proc->setStandardErrorFile(QProcess::nullDevice());
    player().process = proc;
    player().loop = loop;
    QObject::connect(proc, &QProcess::finished, proc, [proc] {
        // A looping sound starts over until it is stopped.
        if (player().process == proc && player().loop) proc->start();
        else if (player().process != proc) proc->deleteLater();
    });
    proc->start();
    if (!proc->waitForStarted(2000)) {
        stop_playing();
        return false;
    }
    if (wait && !loop) proc->waitForFinished(-1);
    return true;
}
}  // namespace

BOOL PlaySound(LPCTSTR name, HMODULE, DWORD flags) {
    if (!name || (flags & SND_PURGE)) {
        if (const auto& hook = test_hooks().sound) hook(testing::SoundCall{L"", flags});
        else stop_playing();
        return TRUE;
    }
    if (flags & SND_ALIAS) {
        // The desktop's named sounds: a beep.
        if (const auto& hook = test_hooks().sound) hook(testing::SoundCall{name, flags});
        else if (desktop_windows()) QApplication::beep();
        return TRUE;
    }
    std::wstring path = name;
    for (wchar_t& c : path)
        if (c == L'\\') c = L'/';
    if (!is_wav_file(to_qstring(path))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (const auto& hook = test_hooks().sound) {
        hook(testing::SoundCall{path, flags});
        return TRUE;
    }
    if ((flags & SND_NOSTOP) && player().process && player().process->state() != QProcess::NotRunning) return FALSE;
    stop_playing();
    const QString program = player_program();
    if (program.isEmpty()) return FALSE;
    return start_playing(program, to_qstring(path), (flags & SND_LOOP) && (flags & SND_ASYNC), !(flags & SND_ASYNC)) ? TRUE : FALSE;
}

BOOL sndPlaySound(LPCTSTR name, UINT flags) { return PlaySound(name, nullptr, flags | SND_FILENAME); }
