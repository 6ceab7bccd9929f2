// talk_check FOLDER [FONT_FILE POINTS]: prints each problem of the folder's
// dialogue scripts; exits 1 when there is one. With a font, each line must
// fit its balloon at that font.
#include <cstdio>
#include <cstdlib>

#include "tools/talk_check/talk_check.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: talk_check FOLDER [FONT_FILE POINTS]\n");
        return 2;
    }
    TalkCheck_Measure measure;
    if (argc == 4) {
        measure = TalkCheck_FontMeasure(argv[2], std::atoi(argv[3]));
        if (!measure) {
            std::fprintf(stderr, "talk_check: %s is not a font that can be set to %s points\n", argv[2], argv[3]);
            return 2;
        }
    }
    const auto problems = TalkCheck_Folder(argv[1], measure);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}
