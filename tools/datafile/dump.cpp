/*
 * Renders a decoded data file as indented text, one heading line per chunk followed by its
 * records. DumpDataFile builds a Dumper, whose Run walks the chunks in file order; Body picks a
 * printer by chunk tag, and the printers read the already decoded content rather than the chunk's
 * bytes. All output is appended through Line to one string, which Run returns after adding the
 * reader's errors. In lists with empty slots the printers skip the slot but number records by
 * position, so the numbers in the dump match the indices other records refer to.
 */
#include "tools/datafile/dump.h"

#include "tools/datafile/extensions.h"
#include "tools/datafile/texture_pages.h"

#include <cstdarg>
#include <cstdio>

namespace datafile {

namespace {

// Meant for one Run per object: the text accumulates in a member that is not cleared, so a second
// Run would append a second dump to the first.
class Dumper {
public:
    // Both members are references into the same DecodedFile, which must therefore outlive the
    // Dumper.
    explicit Dumper(const DecodedFile& f) : f_(f), d_(f.content) {}

    std::string Run()
    {
        // The size is added up from the chunk list, not read from a stored field. Two chunks of
        // 100 and 20 bytes give kFormHeaderSize + 2 * kChunkHeaderSize + 120.
        size_t total = kFormHeaderSize;
        for (const Chunk& c : f_.chunks) total += kChunkHeaderSize + c.length;
        Line("FORM %zu bytes, %zu chunks", total, f_.chunks.size());
        // Indexed rather than range-based because leadingWords runs parallel to chunks and must
        // hold an entry for each of them.
        for (size_t i = 0; i < f_.chunks.size(); ++i) {
            const Chunk& c = f_.chunks[i];
            // The body offset points just past the chunk header, so subtracting the header size
            // gives the position of the tag itself.
            Line("%s at %u, %u bytes", TagText(c.tag).c_str(), c.body - uint32_t(kChunkHeaderSize), c.length);
            Body(c, f_.leadingWords[i]);
        }
        // Errors come last, after whatever was decoded, so a file that was only partly readable
        // still yields its records.
        for (const std::string& e : f_.errors) Line("error: %s", e.c_str());
        return out_;
    }

private:
    // Formats one line and appends it with its newline, so formats passed here carry none. The
    // attribute lets the compiler check arguments against the format; it counts from 2 because the
    // implicit this is argument 1.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args, again;
        va_start(args, format);
        // The first vsnprintf consumes args, so the second pass needs its own copy, taken before
        // that call.
        va_copy(again, args);
        // With a null buffer and size 0, vsnprintf writes nothing and returns the length needed,
        // without the terminator. Lines can thus be of any length, which long strings and tile
        // rows need.
        int n = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        // An empty result or a formatting error (negative n) adds no text, but the newline below
        // is still written.
        if (n > 0) {
            // One extra byte takes the terminator and is cut off again: "  count 0" has 9
            // characters, so the buffer is 10 bytes and shrinks to 9.
            std::string text(size_t(n) + 1, '\0');
            std::vsnprintf(text.data(), text.size(), format, again);
            text.resize(size_t(n));
            out_ += text;
        }
        va_end(again);
        out_ += '\n';
    }
    // Quotes a string so that it stays on one line: quotes and backslashes get a backslash,
    // control bytes become \x and two digits, so a newline prints as \x0a. Bytes from 0x80 up pass
    // unchanged, which keeps UTF-8 readable. Callers use Q(...).c_str() directly as an argument;
    // the temporary lives until that call returns, so the pointer must not be kept.
    static std::string Q(const std::string& s)
    {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative
            // there, compare below 0x20 and be escaped.
            if (uint8_t(c) < 0x20) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", uint8_t(c));
                out += hex;
            } else {
                out += c;
            }
        }
        return out + "\"";
    }
    // Resolves a reference to a record's name. A negative index, one past the end and an empty
    // slot all give "-", so callers need no check of their own. The pointer leads into the decoded
    // content and stays valid as long as that does.
    template <typename T>
    const char* Name(const std::vector<std::optional<T>>& list, int32_t index)
    {
        if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)]) return "-";
        return list[size_t(index)]->name.c_str();
    }

    // The content was decoded in full before the dump starts, so a printer may look into lists
    // whose chunks come later in the file. The leading word is used only for tags without a
    // printer.
    void Body(const Chunk& c, uint32_t leadingWord)
    {
        switch (c.tag) {
        case kTagGEN8: Header(); break;
        case kTagOPTN: Options(); break;
        case kTagLANG: Languages(); break;
        case kTagEXTN:
            // The lines arrive finished and go through "%s" because a percent sign in a name would
            // otherwise be taken as a conversion.
            for (const std::string& line : ExtensionDumpLines(d_.extensions)) Line("%s", line.c_str());
            break;
        case kTagPATH: Paths(); break;
        case kTagSPRT: Sprites(); break;
        case kTagFONT: Fonts(); break;
        case kTagBGND: Backgrounds(); break;
        case kTagSCPT:
            Line("  %zu scripts", d_.scripts.size());
            // The count above includes empty slots, so it can be larger than the number of lines
            // printed here.
            for (size_t i = 0; i < d_.scripts.size(); ++i)
                if (d_.scripts[i])
                    Line("  script %zu %s: code %d", i, Q(d_.scripts[i]->name).c_str(),
                         d_.scripts[i]->codeIndex);
            break;
        case kTagGLOB:
            Line("  %zu global initialisation codes", d_.globalInitCode.size());
            for (int32_t code : d_.globalInitCode) Line("  code %d", code);
            break;
        case kTagTMLN: Timelines(); break;
        case kTagOBJT: Objects(); break;
        case kTagROOM: Rooms(); break;
        case kTagTPAG:
            Line("  %zu texture-page entries", d_.pages.entries.size());
            for (size_t i = 0; i < d_.pages.entries.size(); ++i) {
                const PageEntry& e = d_.pages.entries[i];
                Line("  entry %zu: page %d at (%d, %d) %d x %d, offset (%d, %d), target %d x %d, full %d x %d", i,
                     e.page, e.x, e.y, e.width, e.height, e.xOffset, e.yOffset, e.targetWidth, e.targetHeight,
                     e.fullWidth, e.fullHeight);
            }
            break;
        case kTagTXTR:
            Line("  %zu texture pages", d_.pages.pngs.size());
            for (size_t i = 0; i < d_.pages.pngs.size(); ++i) {
                // Starting from zero means a page prints as 0 x 0 if PngLength leaves the
                // dimensions unset.
                int w = 0, h = 0;
                PngLength(d_.pages.pngs[i].data(), d_.pages.pngs[i].size(), &w, &h);
                Line("  page %zu: PNG of %d x %d, %zu bytes", i, w, h, d_.pages.pngs[i].size());
            }
            break;
        case kTagEMBI:
            Line("  %zu named images", d_.pages.embedded.size());
            for (const auto& [name, entry] : d_.pages.embedded) Line("  image %s: entry %u", Q(name).c_str(), entry);
            break;
        case kTagSOND:
            Line("  %zu sounds", d_.sounds.size());
            // The reference binds to the optional itself and the if tests whether it holds a
            // record, so an empty slot prints nothing.
            for (size_t i = 0; i < d_.sounds.size(); ++i)
                if (const auto& s = d_.sounds[i])
                    Line("  sound %zu %s: kind %d, volume %g, group %d, wave %d, file %s", i, Q(s->name).c_str(),
                         s->kind, double(s->volume), s->group, s->audioIndex, Q(s->file).c_str());
            break;
        case kTagSHDR:
            Line("  %zu shaders", d_.shaders.size());
            for (size_t i = 0; i < d_.shaders.size(); ++i)
                if (const auto& s = d_.shaders[i])
                    Line("  shader %zu %s: vertex %zu bytes, fragment %zu bytes", i, Q(s->name).c_str(),
                         s->vertex.size(), s->fragment.size());
            break;
        case kTagAGRP:
            Line("  %zu audio groups", d_.audioGroups.size());
            // The optional holds the name string directly, not a record with a name member.
            for (size_t i = 0; i < d_.audioGroups.size(); ++i)
                if (d_.audioGroups[i]) Line("  audio group %zu %s", i, Q(*d_.audioGroups[i]).c_str());
            break;
        case kTagAUDO:
            Line("  %zu waves", d_.waves.size());
            for (size_t i = 0; i < d_.waves.size(); ++i) Line("  wave %zu: %zu bytes", i, d_.waves[i].size());
            break;
        case kTagSTRG:
            Line("  %zu strings", f_.strings.size());
            for (size_t i = 0; i < f_.strings.size(); ++i) Line("  string %zu %s", i, Q(f_.strings[i]).c_str());
            break;
        default:
            // A chunk shorter than four bytes has no room for a count and gets its heading only. A
            // zero count means there is nothing more to show; any other count is reported with a
            // note that the records were not read.
            if (c.length >= 4 && leadingWord == 0) Line("  count 0");
            else if (c.length >= 4) Line("  count %u (records not read by this tool)", leadingWord);
            break;
        }
    }

    void Header()
    {
        // The type needs its namespace because inside this class the plain name means the method.
        // Options and Languages do the same.
        const datafile::Header& h = d_.header;
        Line("  debug off %u", h.debugOff);
        Line("  format version %u", h.formatVersion);
        Line("  file name %s", Q(h.fileName).c_str());
        Line("  config %s", Q(h.configName).c_str());
        Line("  last instance id %u", h.lastInstanceId);
        Line("  last tile id %u", h.lastTileId);
        Line("  game id %u", h.gameId);
        std::string guid;
        // Bytes are printed in stored order, two digits each, without dashes or regrouping: 0x0a
        // followed by 0xff gives 0aff.
        for (uint8_t b : h.guid) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", b);
            guid += hex;
        }
        Line("  guid %s", guid.c_str());
        Line("  game name %s", Q(h.gameName).c_str());
        Line("  version %u.%u.%u.%u", h.majorVersion, h.minorVersion, h.release, h.build);
        Line("  window %u x %u", h.windowWidth, h.windowHeight);
        Line("  info flags 0x%x", h.infoFlags);
        Line("  display name %s", h.displayName ? Q(*h.displayName).c_str() : "none");
        // The cast gives the argument exactly the type %llx expects, whichever type the platform
        // uses for 64-bit integers.
        Line("  function classes 0x%llx", (unsigned long long)h.functionClasses);
        Line("  steam app id %u", h.steamAppId);
        Line("  debugger port %u", h.debuggerPort);
        std::string order;
        for (int32_t room : h.roomOrder) {
            // A room number outside the list, or one naming an empty slot, prints as "?" beside
            // the number instead of being followed.
            const char* name = room >= 0 && size_t(room) < d_.rooms.size() && d_.rooms[size_t(room)]
                                   ? d_.rooms[size_t(room)]->name.c_str()
                                   : "?";
            order += " " + std::to_string(room) + " (" + name + ")";
        }
        Line("  room order%s", order.c_str());
        // Written only for major version 2 and up. Nine significant digits are enough to tell any
        // two 32-bit floats apart, which is why %.9g is used for most real values in the dump.
        if (h.majorVersion >= 2) Line("  game speed %.9g", h.gameSpeed);
    }

    void Options()
    {
        const datafile::Options& o = d_.options;
        Line("  option bits 0x%llx", (unsigned long long)o.bits);
        Line("  scale %d, window colour 0x%06x", o.scale, o.windowColour);
        Line("  colour depth %d, resolution %d, frequency %d", o.colourDepth, o.resolution, o.frequency);
        Line("  kept values %d %d, flag word %d", o.keptValue36, o.keptValue40, o.flagWord);
        for (const Constant& k : o.constants) Line("  constant %s = %s", Q(k.name).c_str(), Q(k.value).c_str());
    }

    void Languages()
    {
        const datafile::Languages& l = d_.languages;
        Line("  %zu languages, %zu keys", l.languages.size(), l.keys.size());
        for (const std::string& key : l.keys) Line("  key %s", Q(key).c_str());
        for (const Language& language : l.languages) {
            Line("  language %s region %s", Q(language.name).c_str(), Q(language.region).c_str());
            // Texts belong to keys by position. A language with more texts than there are keys
            // shows "?" for the extra ones: with 2 keys and 3 texts, the third line has no key.
            for (size_t k = 0; k < language.texts.size(); ++k)
                Line("    %s = %s", k < l.keys.size() ? Q(l.keys[k]).c_str() : "?",
                     Q(language.texts[k]).c_str());
        }
    }

    void Sprites()
    {
        Line("  %zu sprites", d_.sprites.size());
        for (size_t i = 0; i < d_.sprites.size(); ++i) {
            if (!d_.sprites[i]) continue;
            const Sprite& s = *d_.sprites[i];
            Line("  sprite %zu %s: %dx%d origin (%d, %d), box (%d, %d, %d, %d) mode %d, collision %d, %zu frames, "
                 "%d masks",
                 i, Q(s.name).c_str(), s.width, s.height, s.xorigin, s.yorigin, s.bboxLeft, s.bboxTop, s.bboxRight,
                 s.bboxBottom, s.bboxMode, s.collisionKind, s.frames.size(), s.maskCount);
            // Kinds 1 and 2 carry extra data, of which only the sizes are printed; any other kind
            // has just the summary line.
            if (s.kind == 1) Line("    vector data, %zu bytes", s.vectorData.size());
            if (s.kind == 2)
                Line("    skeleton: %zu bytes of skeleton text, %zu of atlas, %zu of %dx%d image", s.skeletonJson.size(),
                     s.skeletonAtlas.size(), s.skeletonTexture.size(), s.skeletonTextureWidth,
                     s.skeletonTextureHeight);
        }
    }

    void Fonts()
    {
        Line("  %zu fonts", d_.fonts.size());
        for (size_t i = 0; i < d_.fonts.size(); ++i) {
            if (!d_.fonts[i]) continue;
            const Font& f = *d_.fonts[i];
            // The range word packs three values: the first character in the low 16 bits, the
            // charset in the next 8 and the antialias word in the top 8. For example 0x01000020
            // prints characters from 32, charset 0, antialias word 1. The last character is a
            // field of its own.
            Line("  font %zu %s: face %s, size %d, bold %d, italic %d, characters %u to %d, charset %u, "
                 "antialias word %u, entry %u, scale %g x %g, %zu glyphs",
                 i, Q(f.name).c_str(), Q(f.face).c_str(), f.size, f.bold, f.italic, f.range & 0xFFFF, f.last,
                 f.range >> 16 & 0xFF, f.range >> 24, f.entry, double(f.xScale), double(f.yScale), f.glyphs.size());
        }
    }

    void Backgrounds()
    {
        Line("  %zu backgrounds", d_.backgrounds.size());
        for (size_t i = 0; i < d_.backgrounds.size(); ++i) {
            if (!d_.backgrounds[i]) continue;
            const Background& b = *d_.backgrounds[i];
            Line("  background %zu %s: transparent %d, smooth %d, preload %d, page entry %d", i, Q(b.name).c_str(),
                 b.transparent, b.smooth, b.preload, b.entry);
        }
    }

    void Paths()
    {
        Line("  %zu paths", d_.paths.size());
        for (size_t i = 0; i < d_.paths.size(); ++i) {
            if (!d_.paths[i]) continue;
            const Path& p = *d_.paths[i];
            // Only kinds 0 and 1 have a name here; another value prints "kind ?" and its points
            // are still listed.
            Line("  path %zu %s: %s, %s, precision %d, %zu points", i, Q(p.name).c_str(),
                 p.kind == 1   ? "smooth"
                 : p.kind == 0 ? "straight"
                               : "kind ?",
                 p.closed ? "closed" : "open", p.precision, p.points.size());
            for (const PathPoint& q : p.points) Line("    point (%.9g, %.9g) speed %.9g", q.x, q.y, q.speed);
        }
    }

    void Timelines()
    {
        Line("  %zu timelines", d_.timelines.size());
        for (size_t i = 0; i < d_.timelines.size(); ++i) {
            if (!d_.timelines[i]) continue;
            const Timeline& t = *d_.timelines[i];
            Line("  timeline %zu %s: %zu moments", i, Q(t.name).c_str(), t.moments.size());
            for (const Moment& m : t.moments) Line("    step %d: code %d", m.step, m.codeIndex);
        }
    }

    void Objects()
    {
        Line("  %zu objects", d_.objects.size());
        for (size_t i = 0; i < d_.objects.size(); ++i) {
            if (!d_.objects[i]) continue;
            const Object& o = *d_.objects[i];
            // The parent is given as number and name. An object whose parent is -1 prints "-1
            // (-)", since Name maps an index outside the list to a dash.
            Line(
                "  object %zu %s: parent %d (%s), sprite %d, mask %d, depth %d, visible %d, solid %d, "
                "persistent %d",
                i, Q(o.name).c_str(), o.parent, Name(d_.objects, o.parent), o.sprite, o.mask, o.depth,
                o.visible, o.solid, o.persistent);
            // Printed even when the object does not use physics, so that stored values which have
            // no effect can still be compared.
            Line(
                "    physics %d: sensor %d, shape %d, density %.9g, restitution %.9g, group %d, damping %.9g "
                "%.9g, "
                "friction %.9g, awake %d, kinematic %d, %zu vertices",
                o.usesPhysics, o.sensor, o.shape, o.density, o.restitution, o.group, o.linearDamping,
                o.angularDamping, o.friction, o.awake, o.kinematic, o.vertices.size());
            for (const Vertex& v : o.vertices) Line("    vertex (%.9g, %.9g)", v.x, v.y);
            for (const ObjectEvent& e : o.events) {
                // The bound must not exceed the size of kEventTypeNames; a type outside 0 to 14
                // prints as "?" instead of indexing the table.
                const char* type = e.type >= 0 && e.type < 15 ? kEventTypeNames[size_t(e.type)] : "?";
                // For type 4 the event number is itself an object index, so the object's name is
                // shown with it. Other types print the bare number.
                if (e.type == 4)
                    Line("    event %s %d (%s): code %d", type, e.number, Name(d_.objects, e.number),
                         e.codeIndex);
                else Line("    event %s %d: code %d", type, e.number, e.codeIndex);
            }
        }
    }

    void Rooms()
    {
        Line("  %zu rooms", d_.rooms.size());
        for (size_t i = 0; i < d_.rooms.size(); ++i) {
            if (!d_.rooms[i]) continue;
            const Room& r = *d_.rooms[i];
            Line(
                "  room %zu %s: caption %s, %d x %d, speed %d, persistent %d, colour 0x%06x shown %d, "
                "creation code %d, flags 0x%x",
                i, Q(r.name).c_str(), Q(r.caption).c_str(), r.width, r.height, r.speed, r.persistent, r.colour,
                r.showColour, r.creationCode, r.flags);
            Line("    physics world %d: bounds %d %d %d %d, gravity (%.9g, %.9g), pixels to metres %.9g",
                 r.physicsWorld, r.physicsTop, r.physicsLeft, r.physicsRight, r.physicsBottom, r.gravityX,
                 r.gravityY, r.pixelsToMetres);
            for (size_t k = 0; k < r.backgrounds.size(); ++k) {
                const RoomBackground& b = r.backgrounds[k];
                Line(
                    "    background %zu: visible %d, foreground %d, index %d, at (%d, %d), tiled %d %d, speed "
                    "(%d, %d), "
                    "stretch %d",
                    k, b.visible, b.foreground, b.background, b.x, b.y, b.tileX, b.tileY, b.speedX, b.speedY,
                    b.stretch);
            }
            for (size_t k = 0; k < r.views.size(); ++k) {
                const RoomView& v = r.views[k];
                Line(
                    "    view %zu: visible %d, view (%d, %d, %d x %d), port (%d, %d, %d x %d), border (%d, "
                    "%d), "
                    "speed (%d, %d), object %d",
                    k, v.visible, v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.portX, v.portY, v.portWidth,
                    v.portHeight, v.borderX, v.borderY, v.speedX, v.speedY, v.object);
            }
            // Each instance names its object, so a room can be read without going back to the
            // object list; an index that resolves to nothing shows "-".
            for (const RoomInstance& n : r.instances)
                Line(
                    "    instance %d: object %d (%s) at (%d, %d), creation code %d, scale (%.9g, %.9g), colour "
                    "0x%08x, "
                    "rotation %.9g, pre-creation code %d",
                    n.id, n.object, Name(d_.objects, n.object), n.x, n.y, n.creationCode, n.scaleX, n.scaleY,
                    n.colour, n.rotation, n.preCreationCode);
            for (const RoomTile& t : r.tiles)
                Line(
                    "    tile %d: background %d, at (%d, %d), source (%d, %d, %d x %d), depth %d, scale (%.9g, "
                    "%.9g), "
                    "colour 0x%08x",
                    t.id, t.background, t.x, t.y, t.left, t.top, t.width, t.height, t.depth, t.scaleX, t.scaleY,
                    t.colour);
            // Layers follow the room's own instances and tiles, so instance ids listed by a layer
            // refer back to lines already printed.
            for (const RoomLayer& l : r.layers) Layer(l);
        }
    }

    // Prints the part common to all layers, then the fields of its type. Types count from 1, so
    // type 3 reads kTypes[2], "assets". A type outside 1 to 4 is called "unknown", keeps its
    // number in the line and gets no detail lines.
    void Layer(const RoomLayer& l)
    {
        static const char* const kTypes[] = {"background", "instances", "assets", "tiles"};
        const char* type = l.type >= 1 && l.type <= 4 ? kTypes[l.type - 1] : "unknown";
        Line("    layer %d %s: %s (type %d), depth %d, at (%.9g, %.9g), speed (%.9g, %.9g), visible %d", l.id,
             Q(l.name).c_str(), type, l.type, l.depth, l.x, l.y, l.speedX, l.speedY, l.visible);
        switch (l.type) {
        case 1:
            Line(
                "      background: visible %d, foreground %d, sprite %d (%s), tiled %d %d, stretch %d, colour "
                "0x%08x, frame %.9g, speed %.9g, speed type %d",
                l.backgroundVisible, l.foreground, l.sprite, Name(d_.sprites, l.sprite), l.tileX, l.tileY, l.stretch,
                l.colour, l.frame, l.speed, l.speedType);
            break;
        case 2: {
            // Only ids are collected here, on one line; an empty layer prints the word alone.
            std::string ids;
            for (int32_t id : l.instanceIds) ids += " " + std::to_string(id);
            Line("      instances%s", ids.c_str());
            break;
        }
        case 3:
            // In an assets layer the tile's background field holds a sprite index, so the name is
            // looked up among the sprites. Rooms prints the same field of a room tile as a
            // background.
            for (const RoomTile& t : l.tiles)
                Line(
                    "      tile: sprite %d (%s), at (%d, %d), source (%d, %d, %d x %d), depth %d, id %d, scale "
                    "(%.9g, %.9g), colour 0x%08x",
                    t.background, Name(d_.sprites, t.background), t.x, t.y, t.left, t.top, t.width, t.height, t.depth,
                    t.id, t.scaleX, t.scaleY, t.colour);
            for (const RoomLayerSprite& s : l.sprites)
                Line(
                    "      sprite %s: sprite %d (%s), at (%d, %d), scale (%.9g, %.9g), colour 0x%08x, speed %.9g, "
                    "speed type %d, frame %.9g, rotation %.9g",
                    Q(s.name).c_str(), s.sprite, Name(d_.sprites, s.sprite), s.x, s.y, s.scaleX, s.scaleY, s.colour,
                    s.speed, s.speedType, s.frame, s.rotation);
            break;
        case 4: {
            // A tile set index points into the background list, not into a list of its own.
            Line("      tiles: tile set %d (%s), %d x %d cells", l.tileset, Name(d_.backgrounds, l.tileset),
                 l.cellsWide, l.cellsHigh);
            // Cells are stored row by row, so row 2, column 3 of a layer 10 cells wide is cell 23.
            // The list must hold cellsWide * cellsHigh values, as no bound is checked here.
            // Widening before the multiplication keeps the index from overflowing 32 bits.
            for (int32_t row = 0; row < l.cellsHigh; ++row) {
                std::string cells;
                for (int32_t column = 0; column < l.cellsWide; ++column) {
                    char word[16];
                    // A fixed eight digits keeps the columns aligned; with the leading space and
                    // the terminator that is 10 of the 16 bytes.
                    std::snprintf(word, sizeof word, " %08x",
                                  l.cells[size_t(row) * size_t(l.cellsWide) + size_t(column)]);
                    cells += word;
                }
                Line("       %s", cells.c_str());
            }
            break;
        }
        default: break;
        }
    }

    // Neither reference owns anything; the output string below is the only state that changes
    // during a dump.
    const DecodedFile& f_;
    const DataFileContent& d_;
    std::string out_;
};

}  // namespace

// The temporary Dumper lives just for this call, which suffices because Run returns the text by
// value.
std::string DumpDataFile(const DecodedFile& file) { return Dumper(file).Run(); }

}  // namespace datafile
