# Writes a C++ source that holds every file under ROOT as (relative path, bytes).
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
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
