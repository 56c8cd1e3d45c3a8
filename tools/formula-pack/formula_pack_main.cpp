// Builds the shipped system formula file: reads the readable sources, compiles every formula
// with the formula compiler (the first error ends the run with its message), stamps the compile
// flags on the records and writes them as a formula file of version 5 with a fixed date, so that
// the file depends on its sources only.
//   formula-pack <sources> <out file>                 writes the file
//   formula-pack <sources> <out file> --check <file>  also fails when <file> differs from it
#include "app/formulas/store/formula_finder.h"
#include "app/formulas/store/formula_store.h"
#include "app/formulas/store/taf_file.h"
#include "base/common/text_codec.h"
#include "formula/compiler/compiler.h"
#include "tools/formula-pack/formula_sources.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf8(const std::string& gbk) { return qen::text::wide_to_utf8(qen::text::gbk_to_wide(gbk)); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: formula-pack <sources> <out file> [--check <file>]\n");
        return 2;
    }
    std::vector<TAF_StudyPtr> studies;
    std::string error;
    if (!formula_pack::ParseSources(ReadFile(argv[1]), studies, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Formulas may import each other: the store answers the compiler's look-ups.
    auto& store = boost::serialization::singleton<TAF_Manager>::get_mutable_instance();
    for (const TAF_StudyPtr& s : studies) store.AddStudy(s);
    for (TAF_StudyPtr& s : studies) {
        std::vector<std::string> names;
        for (const TAF_StudyParam& p : s->params) names.push_back(p.name);
        TAF_CompileResult result;
        TAF_CompileError compile_error;
        TAF_Finder finder;
        TAF_Compiler compiler(nullptr);
        if (!compiler.CompileStudyFormula(s->name.c_str(), s->source.c_str(), names, result, compile_error, &finder)) {
            std::fprintf(stderr, "%s: formula %s does not compile: %s (at \"%s\")\n", argv[1], Utf8(s->name).c_str(),
                         Utf8(compile_error.message).c_str(),
                         Utf8(s->source.substr(static_cast<size_t>(compile_error.sentence_start),
                                               static_cast<size_t>(compile_error.sentence_length)))
                             .c_str());
            return 1;
        }
        s->flags = (s->flags & ~static_cast<uint32_t>(kStudyCompileBits)) | result.function_flags;
    }
    TAF_File file;
    file.SetStamp(20240101, 0);
    std::string bytes;
    if (!file.BuildStudies(studies, false, bytes)) {
        std::fprintf(stderr, "cannot build the formula file\n");
        return 1;
    }
    std::ofstream(argv[2], std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (argc == 5 && ReadFile(argv[4]) != bytes) {
        std::fprintf(stderr,
                     "%s is not the file its sources give: run formula-pack %s %s and commit it\n", argv[4], argv[1],
                     argv[4]);
        return 1;
    }
    std::printf("%zu system formulas\n", studies.size());
    return 0;
}
