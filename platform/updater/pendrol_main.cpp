// The update program's stand-in. The terminal starts it from its installation folder after a
// login that asked for an update ("Auto") or from the update check (no argument). It only
// records that it ran: one line "<local time> started, argument \"<arg>\"" appended to
// "Log/Pendrol.log" of the installation folder (the folder that holds it, or its parent when
// that folder is named bin), and ends.
#include <cctype>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string program_folder()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<size_t>(n));
    path.erase(path.find_last_of('/'));
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    std::string lower;
    for (const char c : leaf) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "bin") path.erase(path.find_last_of('/'));
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string log_folder = program_folder() + "/Log";
    ::mkdir(log_folder.c_str(), 0755);
    std::FILE* f = std::fopen((log_folder + "/Pendrol.log").c_str(), "a");
    if (!f) return 1;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(f, "%s started, argument \"%s\"\n", stamp, argc > 1 ? argv[1] : "");
    const bool ok = std::fclose(f) == 0;
    return ok ? 0 : 1;
}
