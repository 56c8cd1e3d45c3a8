# Writes a C++ source that holds every file under ROOT as (relative path, bytes).
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
# The key of the user's secrets and the saved login record belong to one installation: each
# makes its own at first start, and a copy in the program would give every installation the same.
foreach(secret IN ITEMS Sys/Cipher.key Sys/user.bin)
  list(FIND files ${secret} found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "app/install/${secret} belongs to one installation and must not ship: remove it")
  endif()
endforeach()
set(body "")
set(index 0)
foreach(f IN LISTS files)
  file(READ ${ROOT}/${f} hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR size "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "static const unsigned char f${index}[] = {${bytes}0};\n")
  list(APPEND entries "{\"${f}\", f${index}, ${size}}")
  math(EXPR index "${index} + 1")
endforeach()
list(JOIN entries ",\n    " table)
file(WRITE ${OUT} "// Generated from app/install: the program's default copies of the shipped files.
#include \"app/shell/frame/install_files.h\"

namespace {
${body}
const velmor::ShippedFile kFiles[] = {
    ${table}
};
}  // namespace

namespace velmor {
const ShippedFile* ShippedFiles(int& count)
{
    count = static_cast<int>(sizeof(kFiles) / sizeof(kFiles[0]));
    return kFiles;
}
}  // namespace velmor
")
