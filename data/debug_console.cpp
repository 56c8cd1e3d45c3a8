/*
 * Formats messages in a stack buffer for standard error; call_once keeps the opening line single
 * when threads race.
 */
#include "data/debug_console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

void debug_console_print(const char* format, ...)
{
    static std::once_flag opened;
    std::call_once(opened, [] { std::fputs("start Console Log...\n", stderr); });
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fputs(text, stderr);
}
