// Checks the dialogue scripts of a language folder: lines without gaps that
// end on "<end>", the entrance and music of a boss's arrival, names that
// exist, faces and stills in range, and ruby groups that close.
#pragma once
#include <string>
#include <vector>

// The problems of one script's text, each "name: what"; none when it holds.
std::vector<std::string> TalkCheck_Text(const std::string& name, const std::string& text);

// The sixteen scripts of a folder; a missing one is a problem.
std::vector<std::string> TalkCheck_Folder(const std::string& folder);
