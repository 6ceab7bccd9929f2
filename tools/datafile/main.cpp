// datafile: builds a game's data file from its manifest, or shows what a
// data file holds.
//
//   datafile build MANIFEST... --out DATAFILE [--code-table SOURCE [--embed ASSEMBLY]]
//                  [--names-header HEADER] [--images FOLDER] [--sounds FOLDER] [--debug-file FILE]
//                  [--base MANIFEST]... [--base-header NAME]
//   datafile dump DATAFILE (or an audio group file)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/datafile/build.h"
#include "tools/datafile/bytecode.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/reader.h"

namespace {

// Returns 2 for a command line that cannot be used, so that scripts can tell it from 1, a build or
// dump that failed.
int Usage()
{
    std::fprintf(stderr,
                 "usage: datafile build MANIFEST... --out DATAFILE [--code-table SOURCE [--embed ASSEMBLY]]\n"
                 "                      [--names-header HEADER] [--images FOLDER] [--sounds FOLDER]\n"
                 "                      [--debug-file FILE] [--base MANIFEST]... [--base-header NAME]\n"
                 "       datafile dump DATAFILE\n");
    return 2;
}

// Prints whatever could be decoded even when the file has errors; those go to stderr, and the exit
// status is 0 only if ReadDataFile found the file whole. The stream is opened at its end so that
// tellg gives the size.
int Dump(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        std::fprintf(stderr, "datafile: %s: cannot be read\n", path.c_str());
        return 1;
    }
    std::streamoff size = in.tellg();
    // A FORM's length is 32 bits: nothing larger can be a data file.
    if (size < 0 || uint64_t(size) > uint64_t(UINT32_MAX) + 8) {
        std::fprintf(stderr, "datafile: %s: too large to be a data file\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that ends short sets the stream's fail state, so a file that shrank after it was
    // measured is reported here and not decoded with zeros at its end.
    if (!in) {
        std::fprintf(stderr, "datafile: %s: cannot be read\n", path.c_str());
        return 1;
    }
    datafile::DecodedFile file;
    bool whole = datafile::ReadDataFile(bytes.data(), bytes.size(), &file);
    std::string text = datafile::DumpDataFile(file) + datafile::DumpBytecode(bytes.data(), bytes.size());
    // Written by length, so a percent sign or a NUL in the dumped text is passed on as it is.
    std::fwrite(text.data(), 1, text.size(), stdout);
    for (const std::string& e : file.errors)
        std::fprintf(stderr, "datafile: %s: %s\n", path.c_str(), e.c_str());
    return whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.empty() || args[0] != "build") return Usage();

    datafile::BuildRequest request;
    bool baseHeaderGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options that take one value map to the string they fill; null means the argument is
        // something else. The loop below then needs a single branch for all of them.
        std::string* target = a == "--out"          ? &request.dataFile
                              : a == "--code-table" ? &request.codeTable
                              : a == "--embed"      ? &request.embed
                              : a == "--names-header" ? &request.namesHeader
                              : a == "--images"       ? &request.imageDir
                              : a == "--sounds"       ? &request.soundFolder
                              : a == "--debug-file"   ? &request.debugFile
                                                    : nullptr;
        if (a == "--base") {
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with a dash. The option may be repeated, and the order of the bases is kept.
            if (i + 1 >= args.size()) return Usage();
            request.base.push_back(args[++i]);
        } else if (a == "--base-header") {
            if (i + 1 >= args.size() || baseHeaderGiven) return Usage();
            request.baseHeader = args[++i];
            // Recorded apart from the string so that a second --base-header is refused and the
            // check after the loop can tell a given name from an untouched default.
            baseHeaderGiven = true;
        } else if (target) {
            // A target that already holds text means the option was given before; refusing it
            // keeps a later value from silently replacing the first.
            if (i + 1 >= args.size() || !target->empty()) return Usage();
            *target = args[++i];
        } else if (!a.empty() && a[0] != '-') {
            (request.manifest.empty() ? request.manifest : request.moreManifests.emplace_back()) = a;
        } else {
            return Usage();
        }
    }
    // Checked after the loop because options and manifests may come in any order. The first bare
    // argument became the manifest, the others went to moreManifests.
    if (request.manifest.empty() || request.dataFile.empty()) return Usage();
    if (baseHeaderGiven && request.base.empty()) return Usage();
    // Any of these characters would end the quoted or bracketed name, or the line itself, in the
    // #include that carries it.
    if (request.baseHeader.find_first_of("\"\n\r<>") != std::string::npos) {
        std::fprintf(stderr, "datafile: --base-header: not a name an #include line can carry\n");
        return 2;
    }
    std::string error;
    if (!datafile::Build(request, &error)) {
        std::fprintf(stderr, "datafile: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
