// talk_check FOLDER: prints each problem of the folder's dialogue scripts;
// exits 1 when there is one.
#include <cstdio>

#include "tools/talk_check/talk_check.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: talk_check FOLDER\n");
        return 2;
    }
    const auto problems = TalkCheck_Folder(argv[1]);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}
