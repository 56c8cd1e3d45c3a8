// The library's dynamic symbol table holds our two entry points and nothing else of ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <set>
#include <string>

namespace {

std::string demangled(const std::string& mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string name = status == 0 && text ? text : mangled;
  std::free(text);
  return name;
}

// The exported names, demangled, and those of the runtime's own namespaces apart: these are told
// by their mangled form, since a demangled template instance starts with its return type.
struct dynamic_symbols {
  std::set<std::string> ours;
  std::set<std::string> runtime;
};

bool runtime_symbol(const std::string& mangled, const std::string& name) {
  static const char* const namespaces[] = {"_ZSt", "_ZNSt", "_ZNKSt", "_ZN9__gnu_cxx", "_ZNK9__gnu_cxx"};
  for (const char* p : namespaces) {
    if (mangled.rfind(p, 0) == 0) return true;
  }
  // What the linker, the C++ runtime and the sanitizers add on their own.
  static const char* const prefixes[] = {"std::", "__gnu_cxx::", "operator ", "typeinfo ", "vtable for std::",
                                         "__asan", "__ubsan", "__odr_asan", "__sanitizer", "_init", "_fini",
                                         "_edata", "_end", "__bss_start", "guard variable for std::"};
  for (const char* p : prefixes) {
    if (name.rfind(p, 0) == 0) return true;
  }
  return false;
}

dynamic_symbols defined_dynamic_symbols() {
  dynamic_symbols symbols;
  const std::string command = std::string("nm -D --defined-only ") + DORVANE_LIBRARY_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return symbols;
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // "<address> <type> <name>"
    const size_t type_end = text.find(' ', text.find(' ') + 1);
    if (type_end == std::string::npos) continue;
    const std::string mangled = text.substr(type_end + 1);
    const std::string name = demangled(mangled);
    (runtime_symbol(mangled, name) ? symbols.runtime : symbols.ours).insert(name);
  }
  pclose(pipe);
  return symbols;
}

TEST(ChanExports, OnlyTheFactoryFunctionsAreExported) {
  const dynamic_symbols symbols = defined_dynamic_symbols();
  ASSERT_FALSE(symbols.ours.empty() && symbols.runtime.empty()) << "nm read nothing from " << DORVANE_LIBRARY_PATH;
  const std::set<std::string> expected = {"ch::ch_api::CreateLib()", "ch::ch_api::FreeLib(ch::ch_api*)"};
  EXPECT_EQ(symbols.ours, expected);
}

}  // namespace
