// The process's debug console: standard error here. The first message of the process opens
// it with "start Console Log...\n"; each message is cut to 511 bytes.
#pragma once

void debug_console_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
