/*
 * Reads a JSON list of pictures, and a cast of characters, into checked values, and turns pictures
 * into a manifest fragment for a builder. ReadPictureList parses the text and hands each entry to
 * ReadCharacter or ReadPicture, whose helpers give up by throwing; it turns the throw into an
 * error text and false. A picture at first holds only the names of its characters, so ResolveCast
 * has to run once the cast is complete, which lets the cast come from a different list than the
 * pictures. ManifestFragment and FrameName then have to agree on image names, as sprites and
 * backgrounds refer to images by them.
 */
#include "tools/pictures/picture_list.h"

#include "tools/pictures/looks.h"

#include <algorithm>
#include <optional>
#include <set>

namespace pictures {

namespace {

using json = nlohmann::json;

// Carries a finished message from Fail up to ReadPictureList, which catches it; a helper that may
// fail must therefore be called under that try.
struct ListError {
    std::string message;
};

// Being noreturn, it lets callers go on as if the check had passed: Whole reads its optional
// default right after it.
[[noreturn]] void Fail(const std::string& where, const std::string& message) { throw ListError{where + ": " + message}; }

// The builder's own sprite fields, written through unchanged.
const char* const kSpriteFields[] = {"collision", "bbox", "bbox_left", "bbox_top", "bbox_right",
                                     "bbox_bottom", "mask", "separate_masks"};

// Searched by name, so the order of rows is free. ReadPicture's error message repeats the names by
// hand, so a new look goes into both.
const struct {
    const char* name;
    Look look;
} kLooks[] = {{"bullet", Look::kBullet}, {"glow", Look::kGlow},   {"character", Look::kCharacter},
              {"fairy", Look::kFairy},   {"creature", Look::kCreature}, {"scenery", Look::kScenery},
              {"lettering", Look::kLettering}, {"icon", Look::kIcon}, {"item", Look::kItem}, {"solid", Look::kSolid},  {"frame", Look::kFrame}, {"clip", Look::kClip}, {"strip", Look::kStrip},
              {"glyphs", Look::kGlyphs}, {"mask", Look::kMask},   {"backdrop", Look::kBackdrop},
              {"ground", Look::kGround}, {"stars", Look::kStars}, {"sky", Look::kSky},     {"clouds", Look::kClouds},
              {"structures", Look::kStructures}, {"pattern", Look::kPattern}, {"checker", Look::kChecker},
              {"veil", Look::kVeil}};

// Depends on the order of the enum: a look declared at kGround or later counts, and with that may
// have a cell.
bool IsScenery(Look look) { return look >= Look::kGround; }

// Turns "#RRGGBB" into parts from 0 to 1: "#FF8000" gives 1.0, 128/255 (about 0.502) and 0.
Rgb Colour(const json& j, const std::string& where)
{
    // A value that is no string becomes empty and fails the length test below, so both mistakes
    // get the same message.
    const std::string s = j.is_string() ? j.get<std::string>() : "";
    // Has to come before stoul, which would throw an exception ReadPictureList does not catch if
    // it met no digits. Six hex digits also always fit the result.
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789ABCDEFabcdef", 1) != std::string::npos)
        Fail(where, "must be a colour \"#RRGGBB\"");
    const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
    return {double((v >> 16) & 0xFF) / 255.0, double((v >> 8) & 0xFF) / 255.0, double(v & 0xFF) / 255.0};
}

// Widens each byte to one code point. That is right only because bytes from 0x80 up, the parts of
// longer UTF-8 sequences, are refused; the result is thus as long as the text.
std::u32string Utf32(const std::string& s, const std::string& where)
{
    std::u32string out;
    for (unsigned char c : s) {
        if (c >= 0x80) Fail(where, "holds only printable ASCII characters");
        out.push_back(c);
    }
    return out;
}

// Reads a whole number within min..max, both included. Without a default the field is required; a
// default is returned without a range check.
int Whole(const json& e, const char* field, int min, int max, std::optional<int> def, const std::string& where)
{
    if (!e.contains(field)) {
        if (!def) Fail(where, std::string(field) + " is required");
        return *def;
    }
    const json& v = e[field];
    // Compared in 64 bits before narrowing, or 4294967297 would turn into 1 and pass. A number
    // written as 3.0 is refused too, since the parser keeps it as a float.
    if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max)
        Fail(where, std::string(field) + " must be a whole number " + std::to_string(min) + ".." + std::to_string(max));
    return v.get<int>();
}

// Reads a list of two numbers sharing one range. When an optional field is absent, a and b are
// left untouched, so the caller's defaults stand.
void Pair(const json& e, const char* field, int min, int max, int* a, int* b, bool required, const std::string& where)
{
    if (!e.contains(field)) {
        if (required) Fail(where, std::string(field) + " is required");
        return;
    }
    const json& v = e[field];
    // The length is tested before the elements are touched, as indexing a const array past its end
    // is undefined.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        v[0].get<int64_t>() < min || v[0].get<int64_t>() > max || v[1].get<int64_t>() < min ||
        v[1].get<int64_t>() > max)
        Fail(where, std::string(field) + " must be two whole numbers " + std::to_string(min) + ".." +
                        std::to_string(max));
    *a = v[0].get<int>();
    *b = v[1].get<int>();
}

// Checks one entry field by field and throws at the first mistake. The look is settled early
// because it decides which other fields are required, allowed or refused.
Picture ReadPicture(const json& e, const std::string& where)
{
    if (!e.is_object()) Fail(where, "must be an object");
    static const std::set<std::string> kCommon = {"name", "size", "origin", "frames", "look", "colour",
                                                  "kind", "pose", "palette", "words", "cast", "stops", "face", "chars", "first", "proportional", "outline",
                                                  "resource", "cell"};
    // Unknown keys are refused, so a misspelt optional field is reported instead of quietly
    // leaving its default in place.
    for (auto it = e.begin(); it != e.end(); ++it) {
        bool known = kCommon.count(it.key()) != 0;
        for (const char* f : kSpriteFields) known = known || it.key() == f;
        if (!known) Fail(where, it.key() + " is not a field of a picture");
    }
    Picture p;
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
        Fail(where, "name is required");
    p.name = e["name"].get<std::string>();
    // From here on messages carry the picture's name as well as its place in the list.
    const std::string at = where + " \"" + p.name + "\"";
    Pair(e, "size", 1, 4096, &p.width, &p.height, true, at);
    Pair(e, "origin", -4096, 4096, &p.originX, &p.originY, false, at);
    p.frames = Whole(e, "frames", 1, 256, 1, at);
    // A missing look becomes empty text, which matches no row of the table and fails below.
    const std::string look = e.value("look", std::string());
    bool found = false;
    for (const auto& l : kLooks)
        if (look == l.name) p.look = l.look, found = true;
    if (!found)
        Fail(at, "look must be one of bullet, glow, character, fairy, creature, scenery, lettering, icon, item, solid, frame, clip, strip, glyphs, mask, backdrop, "
                 "ground, stars, sky, clouds, structures, pattern, checker, veil");
    if (e.contains("colour")) p.colour = Colour(e["colour"], at + ": colour");
    for (const char* f : {"kind", "pose"})
        if (e.contains(f) && !e[f].is_string()) Fail(at, std::string(f) + " must be a text");
    p.kind = e.value("kind", std::string());
    p.pose = e.value("pose", std::string());
    if (e.contains("palette")) {
        if (!e["palette"].is_array()) Fail(at, "palette must be a list of colours");
        for (const json& c : e["palette"]) p.palette.push_back(Colour(c, at + ": palette"));
    }
    const bool drawn = p.look == Look::kCreature || p.look == Look::kScenery || p.look == Look::kIcon ||
                       p.look == Look::kItem || p.look == Look::kLettering || p.look == Look::kBackdrop;
    if (drawn && p.kind.empty()) Fail(at, "kind is required for this look");
    // A kind is checked for every look that gives one, not only for those that require it. The
    // pose is only checked to be a text.
    const std::vector<std::string>& kinds = KindsOf(p.look);
    if (!p.kind.empty() && std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end())
        Fail(at, "kind \"" + p.kind + "\" is not one this look draws");
    if (p.look == Look::kLettering) {
        // A missing field becomes a JSON null, which is no array, so it fails with the same
        // message as a wrong one.
        const json& w = e.contains("words") ? e["words"] : json();
        if (!w.is_array() || (w.size() != 1 && w.size() != size_t(p.frames)))
            Fail(at, "words must give one text, or one for each of the " + std::to_string(p.frames) + " frames");
        for (const json& t : w) {
            if (!t.is_string()) Fail(at, "words must be texts");
            p.words.push_back(t.get<std::string>());
            // Called only for its check; the result is dropped and the text is kept as it was
            // given.
            Utf32(p.words.back(), at + ": words");
        }
    } else if (e.contains("words")) {
        Fail(at, "words belong to lettering");
    }
    if (p.look == Look::kCharacter) {
        const json& c = e.contains("cast") ? e["cast"] : json();
        if (!c.is_array() || (c.size() != 1 && c.size() != size_t(p.frames)))
            Fail(at, "cast must name one member, or one for each of the " + std::to_string(p.frames) + " frames");
        for (const json& n : c) {
            if (!n.is_string()) Fail(at, "cast must be names");
            // Only the name is kept; whether the cast has such a member is found out in
            // ResolveCast.
            p.castNames.push_back(n.get<std::string>());
        }
    } else if (e.contains("cast")) {
        Fail(at, "cast belongs to characters");
    }
    if (p.look == Look::kStrip) {
        const json& stops = e.contains("stops") ? e["stops"] : json();
        // Unlike words and cast, one entry cannot stand for all frames: three frames need three
        // lists.
        if (!stops.is_array() || stops.size() != size_t(p.frames))
            Fail(at, "stops must give one list of colours for each of the " + std::to_string(p.frames) + " frames");
        for (size_t f = 0; f < stops.size(); ++f) {
            if (!stops[f].is_array() || stops[f].size() < 2) Fail(at, "stops of a frame are two colours or more");
            std::vector<Rgb> list;
            for (const json& c : stops[f]) list.push_back(Colour(c, at + ": stops"));
            p.stops.push_back(std::move(list));
        }
    } else if (e.contains("stops")) {
        Fail(at, "stops belong to strips");
    }
    if (p.look == Look::kLettering) {
        p.face = e.value("face", std::string("DejaVuSerif-Bold.ttf"));
        // A slash or a leading dot is refused, so "../a.ttf" fails and a plain file name passes.
        if (p.face.find('/') != std::string::npos || p.face.empty() || p.face[0] == '.')
            Fail(at, "face must be a file name in the faces' folder");
    } else if (p.look == Look::kGlyphs) {
        if (!e.contains("face") || !e["face"].is_string()) Fail(at, "face is required for glyphs");
        p.face = e["face"].get<std::string>();
        if (p.face.find('/') != std::string::npos || p.face.empty() || p.face[0] == '.')
            Fail(at, "face must be a file name in the faces' folder");
        if (e.contains("chars")) {
            if (!e["chars"].is_string() || e.contains("first")) Fail(at, "chars must be a text, without first");
            p.chars = Utf32(e["chars"].get<std::string>(), at + ": chars");
        } else {
            const int first = Whole(e, "first", 32, 126, std::nullopt, at);
            // One character per frame, counting up: first 48 with 10 frames gives the digits 0 to
            // 9.
            for (int i = 0; i < p.frames; ++i) p.chars.push_back(char32_t(first + i));
        }
        // Matters for chars, since a run from first has the right length by construction. As
        // frames defaults to 1, a longer text needs frames spelled out.
        if (p.chars.size() != size_t(p.frames))
            Fail(at, "frames must be the number of characters (" + std::to_string(p.chars.size()) + ")");
        p.proportional = e.value("proportional", false);
        p.outline = Whole(e, "outline", 0, 8, 0, at);
        if (p.outline && !p.proportional) Fail(at, "outline belongs to proportional glyphs");
    } else if ((e.contains("face") && p.look != Look::kLettering) || e.contains("chars") || e.contains("first") ||
               e.contains("proportional") || e.contains("outline")) {
        Fail(at, "face, chars, first, proportional and outline belong to glyphs");
    }
    // Starts as an empty object so that ManifestFragment can add keys to it even when no field was
    // given. The values are copied unchecked.
    p.spriteFields = json::object();
    for (const char* f : kSpriteFields)
        if (e.contains(f)) p.spriteFields[f] = e[f];
    if (e.contains("resource")) {
        const json& r = e["resource"];
        // A value that is not a string equals neither word and so ends in the failure below.
        if (r == "background") p.resource = Resource::kBackground;
        else if (r != "sprite") Fail(at, "resource must be sprite or background");
    }
    if (p.resource == Resource::kBackground) {
        // A background is one image drawn from its corner.
        if (p.frames != 1 || e.contains("origin")) Fail(at, "a background has one frame and no origin");
        if (!p.spriteFields.empty()) Fail(at, p.spriteFields.begin().key() + " belongs to sprites");
    }
    if (e.contains("cell")) {
        if (!IsScenery(p.look)) Fail(at, "cell belongs to scenery");
        Pair(e, "cell", 1, 4096, &p.cellWidth, &p.cellHeight, true, at);
        // A size of 256 by 128 takes cells of 64 by 32, but not of 48 by 32, as 256 leaves 16
        // over. Pair's minimum of 1 rules out a division by zero.
        if (p.width % p.cellWidth != 0 || p.height % p.cellHeight != 0)
            Fail(at, "cell must divide the size into whole cells");
    }
    return p;
}

// A colour brought towards the dark ink of the looks by t: shoes of the trim.
Rgb Darkened(const Rgb& c, double t) { return {c.r + (0.08 - c.r) * t, c.g + (0.06 - c.g) * t, c.b + (0.12 - c.b) * t}; }

// Four colours are required; the other fields fall back to the defaults of Character, except
// shoes, which are derived from the trim.
Character ReadCharacter(const json& e, const std::string& at)
{
    if (!e.is_object()) Fail(at, "must be an object");
    static const std::set<std::string> kFields = {"hair", "outfit", "trim", "eyes", "skin", "style", "lower", "extra",
                                                  "build", "top", "sleeves", "neck", "arms", "shoes", "cape"};
    for (auto it = e.begin(); it != e.end(); ++it)
        if (!kFields.count(it.key())) Fail(at, it.key() + " is not a field of a character");
    Character c;
    for (const char* f : {"hair", "outfit", "trim", "eyes"})
        if (!e.contains(f)) Fail(at, std::string(f) + " is required");
    c.hair = Colour(e["hair"], at + ": hair");
    c.outfit = Colour(e["outfit"], at + ": outfit");
    c.trim = Colour(e["trim"], at + ": trim");
    c.eyes = Colour(e["eyes"], at + ": eyes");
    if (e.contains("skin")) c.skin = Colour(e["skin"], at + ": skin");
    // Leaves the default when the field is absent. Where the allowed set holds an empty text, as
    // for extra and neck, a list can ask for none explicitly.
    auto choice = [&](const char* f, std::string* out, std::set<std::string> allowed) {
        if (!e.contains(f)) return;
        if (!e[f].is_string() || !allowed.count(e[f].get<std::string>()))
            Fail(at, std::string(f) + " is not one the painter knows");
        *out = e[f].get<std::string>();
    };
    choice("style", &c.style, {"long", "short", "twin", "bun", "bob", "wild"});
    choice("lower", &c.lower, {"skirt", "legs", "robe"});
    choice("extra", &c.extra, {"", "ribbon", "hat", "halo", "horns", "band"});
    choice("build", &c.build, {"normal", "slim", "tall", "small", "broad"});
    choice("top", &c.top, {"dress", "tunic", "jacket", "coat", "robe"});
    choice("sleeves", &c.sleeves, {"puff", "fitted", "wide"});
    choice("neck", &c.neck, {"bow", "collar", "tie", "scarf", "jewel", ""});
    choice("arms", &c.arms, {"side", "akimbo", "clasped", "open"});
    // Needs the trim read above. A trim with red 1.0 gives shoes with red 1.0 + (0.08 - 1.0) *
    // 0.45 = 0.586.
    c.shoes = e.contains("shoes") ? Colour(e["shoes"], at + ": shoes") : Darkened(c.trim, 0.45);
    if (e.contains("cape")) c.cape = Colour(e["cape"], at + ": cape"), c.caped = true;
    return c;
}

}  // namespace

// Fills each picture's cast in the order of its names and stops at the first unknown one; pictures
// before it stay resolved.
bool ResolveCast(const Cast& cast, std::vector<Picture>* pictures, std::string* error)
{
    for (Picture& p : *pictures) {
        // Makes a second call start afresh instead of doubling the members.
        p.cast.clear();
        for (const std::string& n : p.castNames) {
            const auto it = cast.find(n);
            if (it == cast.end()) {
                *error = p.name + ": no member of the cast is called \"" + n + "\"";
                return false;
            }
            p.cast.push_back(it->second);
        }
    }
    return true;
}

// Adds to out and cast without clearing them, so several lists can be read into the same ones.
// After a failure, entries read before the mistake are still there.
bool ReadPictureList(std::string_view text, const std::string& fileName, std::vector<Picture>* out,
                     std::string* error, Cast* cast)
{
    try {
        const json root = json::parse(text);
        // With a null cast, a "cast" key is not read and counts as an extra key in the size test
        // below, which fails.
        const bool hasCast = cast && root.is_object() && root.contains("cast");
        if (hasCast) {
            if (!root["cast"].is_object()) Fail(fileName, "cast must map names to characters");
            for (auto it = root["cast"].begin(); it != root["cast"].end(); ++it)
                (*cast)[it.key()] = ReadCharacter(it.value(), fileName + ": cast \"" + it.key() + "\"");
        }
        // A file may hold a cast alone, without pictures.
        if (hasCast && root.size() == 1) return true;
        // Counting the keys refuses any beyond "pictures" and an accepted "cast".
        if (!root.is_object() || !root.contains("pictures") || !root["pictures"].is_array() ||
            root.size() != 1u + (hasCast ? 1u : 0u))
            Fail(fileName, "must hold one list, \"pictures\"");
        const json& list = root["pictures"];
        for (size_t i = 0; i < list.size(); ++i)
            out->push_back(ReadPicture(list[i], fileName + ": pictures[" + std::to_string(i) + "]"));
        return true;
    } catch (const ListError& e) {
        *error = e.message;
    } catch (const json::exception& e) {
        *error = fileName + ": " + e.what();
    }
    return false;
}

// "ship" and frame 2 give "ship__2".
std::string FrameName(const Picture& picture, int frame) { return picture.name + "__" + std::to_string(frame); }

nlohmann::json ManifestFragment(const std::vector<Picture>& pictures)
{
    // Made as arrays so that an empty list is written as [] and not as null.
    json images = json::array(), sprites = json::array(), backgrounds = json::array();
    for (const Picture& p : pictures) {
        if (p.resource == Resource::kBackground) {
            // ReadPicture allows a background one frame only, so frame 0 is the whole of it.
            images.push_back({{"name", FrameName(p, 0)}, {"file", FrameName(p, 0) + ".png"}});
            backgrounds.push_back({{"name", p.name}, {"image", FrameName(p, 0)}});
            continue;
        }
        json frames = json::array();
        for (int f = 0; f < p.frames; ++f) {
            images.push_back({{"name", FrameName(p, f)}, {"file", FrameName(p, f) + ".png"}});
            frames.push_back(FrameName(p, f));
        }
        // Starts from the passed-through fields and adds its own; none of the names in
        // kSpriteFields is among those set below, so nothing is overwritten.
        json s = p.spriteFields;
        s["name"] = p.name;
        s["frames"] = frames;
        s["origin_x"] = p.originX;
        s["origin_y"] = p.originY;
        sprites.push_back(std::move(s));
    }
    json fragment = {{"texture_pages", {{"size", 2048}, {"padding", 2}, {"images", images}}}, {"sprites", sprites}};
    // The key is left out when there are no backgrounds, while texture_pages and sprites are
    // written even if empty.
    if (!backgrounds.empty()) fragment["backgrounds"] = backgrounds;
    return fragment;
}

}  // namespace pictures
