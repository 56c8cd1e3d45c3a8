// The library's dynamic symbol table holds our two entry points and nothing else of ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::set<std::string> defined_dynamic_symbols() {
  std::set<std::string> names;
  const std::string command = std::string("nm -D --defined-only -C ") + DORVANE_LIBRARY_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // "<address> <type> <name>"
    const size_t type_end = text.find(' ', text.find(' ') + 1);
    if (type_end != std::string::npos) names.insert(text.substr(type_end + 1));
  }
  pclose(pipe);
  return names;
}

bool runtime_symbol(const std::string& name) {
  // What the linker, the C++ runtime and the sanitizers add on their own.
  static const char* const prefixes[] = {"std::", "__gnu_cxx::", "operator ", "typeinfo ", "vtable for std::",
                                         "__asan", "__ubsan", "__odr_asan", "__sanitizer", "_init", "_fini",
                                         "_edata", "_end", "__bss_start", "guard variable for std::"};
  for (const char* p : prefixes) {
    if (name.rfind(p, 0) == 0) return true;
  }
  return false;
}

TEST(ChanExports, OnlyTheFactoryFunctionsAreExported) {
  const std::set<std::string> names = defined_dynamic_symbols();
  ASSERT_FALSE(names.empty()) << "nm read nothing from " << DORVANE_LIBRARY_PATH;
  EXPECT_TRUE(names.count("ch::ch_api::CreateLib()"));
  EXPECT_TRUE(names.count("ch::ch_api::FreeLib(ch::ch_api*)"));
  for (const std::string& name : names) {
    if (name == "ch::ch_api::CreateLib()" || name == "ch::ch_api::FreeLib(ch::ch_api*)") continue;
    EXPECT_TRUE(runtime_symbol(name)) << "unexpected export: " << name;
  }
}

}  // namespace
