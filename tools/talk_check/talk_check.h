// Checks the dialogue scripts of a language folder: lines without gaps that
// end on "<end>", the entrance and music of a boss's arrival, names that
// exist, faces and stills in range, ruby groups that close, and lines that fit
// their balloon at the game's text font.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The width in pixels of one line of UTF-8 text as the game draws it.
using TalkCheck_Measure = std::function<int(const std::string& line)>;

// A measure by a font file's glyph advances at a size in points, as the data
// file's fonts are rasterised; empty when the file is not a readable font.
TalkCheck_Measure TalkCheck_FontMeasure(const std::string& fontFile, int points);

// The problems of one script's text, each "name: what"; none when it holds.
// Without a measure, line widths are not checked.
std::vector<std::string> TalkCheck_Text(const std::string& name, const std::string& text,
                                        const TalkCheck_Measure& measure = {});

// The sixteen scripts of a folder; a missing one is a problem.
std::vector<std::string> TalkCheck_Folder(const std::string& folder, const TalkCheck_Measure& measure = {});
