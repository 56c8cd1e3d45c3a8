# Writes the bytes of IN as a C++ array (quote_server::pinyin_table_bytes) into OUT.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}" "// Made by embed_bytes.cmake from the shipped pinyin table; do not edit.\n#include <cstddef>\n\nnamespace quote_server {\nextern const unsigned char pinyin_table_bytes[] = {\n${bytes}\n};\nextern const std::size_t pinyin_table_size = ${size};\n}  // namespace quote_server\n")
