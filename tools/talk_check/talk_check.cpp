/*
 * Reads a fixed set of dialogue scripts from a folder, parses each as INI text and returns what is
 * wrong with them as plain strings. The folder check hands each file's text to the text check,
 * which walks the common lines and each character's lines in the parsed file, then frees it.
 * Problems are collected rather than stopping the run, so one pass reports on every script. Line
 * widths come from a measuring function passed down through the calls; the font-based one built
 * here owns its FreeType objects for as long as a copy of it lives.
 */
#include "tools/talk_check/talk_check.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "runner/io/ini.h"
#include "runner/text/glyph_raster.h"

namespace {

const char* const kScripts[] = {"talk_01a", "talk_01b", "talk_02a", "talk_02b", "talk_03a", "talk_03b",
                                "talk_04a", "talk_04b", "talk_05a", "talk_05b", "talk_06a", "talk_07a",
                                "talk_07b", "talk_07c", "talk_ed",  "talk_bad"};
constexpr int kVersions = 4;  // the common lines and one per character
constexpr int kMaxFace = 11;
// The message about stills spells this limit out as 0 to 6, so change both together.
constexpr int kMaxStill = 6;
// The balloon's widest text, and the endings' wider window.
constexpr int kBalloonWidth = 320;
constexpr int kEndingWidth = 480;

// Tells a missing section from one that merely lacks a key, which a lookup with an empty default
// cannot do.
bool Has(const IniFile* ini, const std::string& section)
{
    for (const IniSection& s : ini->sections)
        if (s.name == section) return true;
    return false;
}

std::string Section(int version, int line) { return "chara" + std::to_string(version) + "_" + std::to_string(line); }

bool BeforeBoss(const std::string& name) { return name.size() > 1 && (name.back() == 'a' || name == "talk_07b"); }
bool Ending(const std::string& name) { return name == "talk_ed" || name == "talk_bad"; }

// Every "<" opens a group that a ":" and then a ">" close.
bool RubyCloses(const std::string& message)
{
    for (size_t at = message.find('<'); at != std::string::npos; at = message.find('<', at + 1)) {
        const size_t close = message.find('>', at);
        const size_t colon = message.find(':', at);
        if (close == std::string::npos || colon == std::string::npos || colon > close) return false;
    }
    return true;
}

// The text as shown: each ruby group "<word:reading>" gives its word.
std::string Shown(const std::string& message)
{
    // "a<b:c>d" becomes "abd". A closed group without a colon is dropped whole, and from an
    // unclosed "<" on the text is kept as it stands.
    std::string out;
    size_t from = 0;
    for (size_t at = message.find('<'); at != std::string::npos; at = message.find('<', from)) {
        const size_t close = message.find('>', at);
        if (close == std::string::npos) break;
        const size_t colon = message.find(':', at);
        out += message.substr(from, at - from);
        if (colon != std::string::npos && colon < close) out += message.substr(at + 1, colon - at - 1);
        from = close + 1;
    }
    return out + message.substr(from);
}

// "#" breaks a message into lines, each measured alone; a line exactly as wide as the limit
// passes. Ruby is removed before the split, so readings neither add width nor break lines.
void CheckWidths(const std::string& name, const std::string& at, const std::string& message,
                 const TalkCheck_Measure& measure, std::vector<std::string>& out)
{
    if (!measure) return;
    const int widest = Ending(name) ? kEndingWidth : kBalloonWidth;
    std::istringstream lines(Shown(message));
    for (std::string line; std::getline(lines, line, '#');)
        if (const int width = measure(line); width > widest)
            out.push_back(at + ": \"" + line + "\" is " + std::to_string(width) + " pixels wide, past " +
                          std::to_string(widest));
}

void CheckVersion(const std::string& name, const IniFile* ini, int version, const TalkCheck_Measure& measure,
                  std::vector<std::string>& out)
{
    const std::string who = name + " version " + std::to_string(version);
    int lines = 0;
    while (Has(ini, Section(version, lines))) ++lines;
    for (int n = lines + 1; n < lines + 64; ++n)
        if (Has(ini, Section(version, n))) out.push_back(who + ": line " + std::to_string(n) + " follows a gap");
    if (lines == 0) return;
    bool shown = false, appeared = false, started = false, ended = false;
    // Stops after the first line tagged "<end>", so later lines are not examined and the flags
    // cover just what comes up to and including that line.
    for (int n = 0; n < lines && !ended; ++n) {
        const std::string section = Section(version, n);
        const std::string tag = Ini_GetString(ini, section.c_str(), "tag", "");
        const std::string message = Ini_GetString(ini, section.c_str(), "message", "");
        const std::string at = who + " line " + std::to_string(n);
        shown = shown || tag.find("<show_p>") != std::string::npos;
        appeared = appeared || tag.find("<appear>") != std::string::npos;
        started = started || tag.find("<start>") != std::string::npos;
        ended = tag.find("<end>") != std::string::npos;
        static const std::regex numbered("<(face_p|face_e|still_|name_)(\\d+)>");
        for (std::sregex_iterator it(tag.begin(), tag.end(), numbered), end; it != end; ++it) {
            const std::string kind = (*it)[1];
            // Going through a number drops leading zeros: "<name_03>" looks for the section
            // "name_3".
            const int value = std::stoi((*it)[2]);
            if (kind == "name_" && !Has(ini, "name_" + std::to_string(value)))
                out.push_back(at + ": names record " + std::to_string(value) + ", which the file lacks");
            // The pattern admits digits only, so no value is negative and the upper bound is
            // enough.
            if ((kind == "face_p" || kind == "face_e") && value > kMaxFace)
                out.push_back(at + ": face " + std::to_string(value) + " is past " + std::to_string(kMaxFace));
            if (kind == "still_" && (!Ending(name) || value > kMaxStill))
                out.push_back(at + ": still " + std::to_string(value) + " outside an ending's 0 to 6");
        }
        if (!RubyCloses(message)) out.push_back(at + ": a \"<\" in the message is not closed by \":\" and \">\"");
        CheckWidths(name, at, message, measure, out);
        if (n == lines - 1 && !ended) out.push_back(who + ": the last line has no \"<end>\"");
    }
    if (!BeforeBoss(name)) return;
    if (!shown) out.push_back(who + ": no \"<show_p>\" before \"<end>\"");
    if (!appeared) out.push_back(who + ": no \"<appear>\" before \"<end>\"");
    // talk_07a needs the entrance like the other scripts before a boss, but must not start music.
    const bool wants_music = name != "talk_07a";
    if (wants_music && !started) out.push_back(who + ": no \"<start>\" before \"<end>\"");
    if (!wants_music && started) out.push_back(who + ": \"<start>\" where no music is named");
}

}  // namespace

TalkCheck_Measure TalkCheck_FontMeasure(const std::string& fontFile, int points)
{
    struct Face {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        ~Face()
        {
            // The face goes first because closing the library also destroys the faces opened from
            // it.
            if (face) FT_Done_Face(face);
            if (library) FT_Done_FreeType(library);
        }
    };
    // std::function needs a copyable callable, so copies of the measure share one face through
    // this pointer. It also releases whatever was already opened on the early returns below.
    auto f = std::make_shared<Face>();
    if (FT_Init_FreeType(&f->library) != 0) return {};
    if (FT_New_Face(f->library, fontFile.c_str(), 0, &f->face) != 0) return {};
    // Sizes are in 64ths of a point, and a width of 0 means the same as the height. At 96 dpi, 12
    // points become 768 units, or 16 pixels.
    if (FT_Set_Char_Size(f->face, 0, FT_F26Dot6(points) * 64, 96, 96) != 0) return {};
    return [f](const std::string& line) {
        int width = 0;
        for (size_t i = 0; i < line.size();) {
            // UTF-8 to a code point; a stray byte counts as itself.
            const unsigned char b = static_cast<unsigned char>(line[i]);
            const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
            // The mask keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three
            // following bytes. E3 81 82 starts as 3, then grows to 0xC1 and 0x3042.
            unsigned long c = extra ? b & (0x3F >> extra) : b;
            // The length test keeps a sequence cut off at the end of the line from reading past
            // it.
            for (int k = 1; k <= extra && i + size_t(k) < line.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(line[i + size_t(k)]) & 0x3F);
            i += size_t(extra) + 1;
            const FT_UInt index = FT_Get_Char_Index(f->face, c);
            // Index 0 means the font has no glyph for the character, which then adds no width. The
            // glyph must be loaded before measuring, since Glyph_Measure is given only the face.
            if (index != 0 && FT_Load_Glyph(f->face, index, 0) == 0) width += Glyph_Measure(f->face).shift;
        }
        return width;
    };
}

std::vector<std::string> TalkCheck_Text(const std::string& name, const std::string& text,
                                        const TalkCheck_Measure& measure)
{
    std::vector<std::string> out;
    IniFile* ini = IniFile_OpenText(text.c_str());
    // Text that cannot be parsed yields this single problem, as there are no sections to check.
    if (!ini) return {name + ": not readable"};
    if (!Has(ini, Section(0, 0))) out.push_back(name + ": no common line 0");
    for (int version = 0; version < kVersions; ++version) CheckVersion(name, ini, version, measure, out);
    IniFile_Free(ini);
    return out;
}

std::vector<std::string> TalkCheck_Folder(const std::string& folder, const TalkCheck_Measure& measure)
{
    std::vector<std::string> out;
    for (const char* name : kScripts) {
        // Binary mode passes the bytes on without line-end translation.
        std::ifstream file(folder + "/" + name, std::ios::binary);
        if (!file) {
            out.push_back(std::string(name) + ": missing");
            continue;
        }
        std::ostringstream text;
        text << file.rdbuf();
        for (std::string& p : TalkCheck_Text(name, text.str(), measure)) out.push_back(std::move(p));
    }
    return out;
}
