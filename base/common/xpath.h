// The installation directory and the fixed directories under it. Each path is worked out once
// and kept for the life of the process; the system and user directories are made the first
// time they are asked for. Paths use '/' and carry no trailing '/', except a top directory.
#pragma once

#include <functional>
#include <string>

class XPath {
public:
    // The program's directory, or its parent when the directory is named BIN (in any case).
    static std::string GetMainPath();
    // The directory that holds the program file.
    static std::string GetBinPath();
    // Market 0: <main>/Sys (made on first use); market m: <main>/Sys/%04X (made on first use).
    static std::string GetSysPath(const unsigned char& market);
    static std::string GetTAFPath();
    static std::string GetResPath();
    static std::string GetPagesPath();
    // <main>/User and <main>/User/Pages, made on first use.
    static std::string GetUserPath();
    static std::string GetUserPagesPath();

    // The base, a '/' unless the base is empty or ends in one, then the name.
    static std::string CombinePath(const std::string& base, const std::string& name);
    // A drive ("C:") or a server ("//server"), nothing else.
    static bool IsTopDir(const char* path);

    // Where the program file's path comes from: /proc/self/exe unless another source is set
    // (tests place an installation tree anywhere). Setting a source forgets every path.
    static void SetProgramFileSource(std::function<std::string()> source);
};
