/*
 * Lays out a whole data file in memory, front to back, one chunk after another. Lengths and
 * offsets that are not yet known are reserved as words and patched once their target has been
 * written. Strings are gathered while the other chunks go out: StringRef leaves a gap and notes
 * it, WriteStrings writes the table, and Write fills the gaps at the end. References to
 * texture-page entries wait in the same way when they come before TPAG. The order of chunks
 * therefore matters, and the At checks stop the work when a record's fields drift from the
 * positions in the shared format header.
 */
#include "tools/datafile/writer.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "runner/core/datafile_format.h"
#include "tools/datafile/bytecode_write.h"
#include "tools/datafile/extensions.h"

namespace datafile {

// STRG has to follow each chunk that refers to a string, because a string first met after it would
// be missing from the table; TXTR and AUDO hold none. EMBI has to follow TPAG, because it writes
// entry offsets directly instead of leaving them to be patched.
const std::vector<uint32_t> kWrittenChunkOrder = {
    kTagGEN8, kTagOPTN, kTagLANG, kTagEXTN, kTagSOND, kTagAGRP, kTagSPRT, kTagBGND, kTagPATH, kTagSCPT,
    kTagGLOB, kTagSHDR, kTagFONT, kTagTMLN, kTagOBJT, kTagROOM, Tag("CODE"), Tag("VARI"), Tag("FUNC"),
    kTagTPAG, kTagEMBI, kTagSTRG, kTagTXTR, kTagAUDO,
};

namespace {

// Writes one file only: the string table and the lists of gaps grow during Write and are not
// reset, so a second file needs a new object.
class FileWriter {
public:
    std::vector<uint8_t> Write(const DataFileContent& c)
    {
        w_.Tag(kTagFORM);
        size_t formLength = w_.Reserve32();
        for (uint32_t tag : kWrittenChunkOrder) {
            // Named images are optional: no chunk without them.
            if (tag == kTagEMBI && c.pages.embedded.empty()) continue;
            // A game without bytecode has none of its chunks.
            const bool code = tag == Tag("CODE") || tag == Tag("VARI") || tag == Tag("FUNC");
            // WriteBody dereferences c.bytecode for these chunks, so they must not reach it
            // without one.
            if (code && !c.bytecode) continue;
            w_.Tag(tag);
            size_t length = w_.Reserve32();
            WriteBody(tag, c);
            w_.Align4();
            // The padding is part of the chunk's length. With the length word at 12 and a body
            // from 16 to 30, the alignment goes to 32 and the length is 32 - 12 - 4 = 16.
            w_.Patch32(length, uint32_t(w_.Size() - length - 4));
        }
        w_.Patch32(formLength, uint32_t(w_.Size() - kFormHeaderSize));
        // A string reference points at the characters, past the length word in front of them: a
        // record at 1000 with a 4-byte length is referred to as 1004. The offsets in the STRG
        // table itself point at the record's start.
        for (const auto& [at, index] : fixups_) w_.Patch32(at, stringOffsets_[index] + strg::kLengthSize);
        for (const auto& [at, entry] : frameFixups_) {
            // The entry numbers come from the content, so one beyond the table is caught here,
            // before it is used as an index.
            if (entry >= entryOffsets_.size())
                throw std::logic_error("sprite frame, font or background without a texture-page entry");
            w_.Patch32(at, entryOffsets_[entry]);
        }
        return w_.Take();
    }

private:
    // Writes only what stands between a chunk's length word and its padding; Write does the rest.
    void WriteBody(uint32_t tag, const DataFileContent& c)
    {
        switch (tag) {
        case kTagGEN8: WriteHeader(c.header); break;
        case kTagOPTN: WriteOptions(c.options); break;
        case kTagLANG: WriteLanguages(c.languages); break;
        case kTagEXTN:
            // The callback lets the extension writer put its strings into this object's table, so
            // that their gaps are filled with the others.
            WriteExtensionChunk(w_, c.extensions, [this](const std::string& text) { StringRef(text); });
            break;
        case kTagPATH: WriteList(c.paths, [this](const Path& p) { WritePath(p); }); break;
        case kTagSCPT: WriteList(c.scripts, [this](const Script& s) { WriteScript(s); }); break;
        case kTagGLOB:
            w_.U32(uint32_t(c.globalInitCode.size()));
            for (int32_t code : c.globalInitCode) w_.I32(code);
            break;
        case kTagTMLN: WriteList(c.timelines, [this](const Timeline& t) { WriteTimeline(t); }); break;
        case kTagOBJT: WriteList(c.objects, [this](const Object& o) { WriteObject(o); }); break;
        case kTagROOM: WriteList(c.rooms, [this](const Room& r) { WriteRoom(r); }); break;
        case kTagSPRT: WriteList(c.sprites, [this](const Sprite& s) { WriteSprite(s); }); break;
        case kTagFONT: WriteFonts(c.fonts); break;
        case kTagBGND: WriteList(c.backgrounds, [this](const Background& b) { WriteBackground(b); }); break;
        case kTagSTRG: WriteStrings(); break;
        case kTagTPAG: WritePageEntries(c.pages); break;
        case kTagTXTR: WritePages(c.pages); break;
        case kTagEMBI: WriteEmbedded(c.pages); break;
        case kTagSOND: WriteList(c.sounds, [this](const Sound& s) { WriteSound(s); }); break;
        // Each group becomes a record of one word, the reference to its name, behind the usual
        // offset table.
        case kTagAGRP: WriteList(c.audioGroups, [this](const std::string& name) { StringRef(name); }); break;
        case kTagAUDO: WriteWaves(c.waves); break;
        case Tag("CODE"):
        case Tag("VARI"):
        case Tag("FUNC"):
            // Made at the first of the three chunks and kept, so that all three are written by the
            // same object.
            if (!bytecode_) bytecode_.emplace(*c.bytecode);
            // Two ways to name a string: the first callback writes a reference to be patched, the
            // second writes nothing and returns the string's index in the STRG table.
            bytecode_->WriteBody(
                tag, w_, [this](const std::string& name) { StringRef(name); },
                [this](const std::string& text) { return uint32_t(StringIndex(text)); });
            break;
        case kTagSHDR: WriteList(c.shaders, [this](const Shader& s) { WriteShader(s); }); break;
        default: w_.U32(0); break;  // resources this builder does not make yet: none
        }
    }

    // The fields are appended in order; these checks tie the order to the
    // positions the readers use.
    void At(size_t base, size_t offset) const
    {
        // base is where the record began. The check compares the bytes written since then with the
        // expected position of the next field, so a field left out or of the wrong width stops the
        // build.
        if (w_.Size() - base != offset) throw std::logic_error("data file writer out of step with its layout");
    }

    size_t StringIndex(const std::string& text)
    {
        // The index offered is the table's size before the string is added, which is the place
        // push_back then gives it. A string met again keeps its first index, so strings are stored
        // in the order of first use.
        auto [it, added] = stringIndex_.try_emplace(text, strings_.size());
        if (added) strings_.push_back(text);
        return it->second;
    }

    void StringRef(const std::string& text)
    {
        const size_t index = StringIndex(text);
        // The string has no position yet; the pair of gap and index is resolved at the end of
        // Write.
        fixups_.push_back({w_.Reserve32(), index});
    }

    // Throws on a version whose layout is not handled here, before the first byte of the chunk
    // body goes out.
    void WriteHeader(const Header& h)
    {
        // Version 14 differs only in the bytecode's layout.
        if ((h.formatVersion != kWrittenFormatVersion && h.formatVersion != 14) ||
            (h.majorVersion != kWrittenMajorVersion && h.majorVersion != 2))
            throw std::logic_error("the data file writer lays out format versions 14 and 16, major versions 1 and 2");
        size_t base = w_.Size();
        w_.U8(h.debugOff);
        w_.U8(h.formatVersion);
        w_.U16(0);
        StringRef(h.fileName);
        StringRef(h.configName);
        w_.U32(h.lastInstanceId);
        w_.U32(h.lastTileId);
        w_.U32(h.gameId);
        w_.Bytes(h.guid.data(), h.guid.size());
        StringRef(h.gameName);
        w_.U32(h.majorVersion);
        w_.U32(h.minorVersion);
        w_.U32(h.release);
        w_.U32(h.build);
        w_.U32(h.windowWidth);
        w_.U32(h.windowHeight);
        w_.U32(h.infoFlags);
        At(base, gen8::kInfoFlags + 4);
        // Fills the stretch up to the display name with zeros, however long the format header says
        // it is.
        w_.Zeros(gen8::kDisplayName - (w_.Size() - base));
        // An absent display name is written as offset 0, which differs from a reference to an
        // empty string.
        if (h.displayName) StringRef(*h.displayName);
        else w_.U32(0);
        w_.U64(0);
        w_.U64(h.functionClasses);
        w_.U32(h.steamAppId);
        w_.U32(h.debuggerPort);
        // The position of the room count depends on the format version in the header, not on the
        // version this writer prefers.
        At(base, gen8::RoomOrderCountOffset(h.formatVersion));
        w_.U32(uint32_t(h.roomOrder.size()));
        for (int32_t room : h.roomOrder) w_.I32(room);
        // Files of major version 2 carry a further block behind the room order, ending with the
        // game speed; for version 1 the chunk ends with the rooms.
        if (h.majorVersion >= 2) {
            w_.Zeros(gen8::kLayeredReservedSize);
            w_.F32(h.gameSpeed);
        }
    }

    void WriteOptions(const Options& o)
    {
        size_t base = w_.Size();
        w_.I32(INT32_MIN);
        w_.I32(optn::kSupportedLayout);
        w_.U64(o.bits);
        w_.I32(o.scale);
        w_.U32(o.windowColour);
        w_.I32(o.colourDepth);
        w_.I32(o.resolution);
        w_.I32(o.frequency);
        w_.I32(o.keptValue36);
        w_.I32(o.keptValue40);
        w_.Zeros(8);
        w_.U32(0);  // no image
        w_.I32(o.flagWord);
        // The constants have no offset table: pairs of name and value references follow their
        // count directly.
        At(base, optn::kConstantCount);
        w_.U32(uint32_t(o.constants.size()));
        for (const Constant& k : o.constants) {
            StringRef(k.name);
            StringRef(k.value);
        }
    }

    void WriteLanguages(const Languages& l)
    {
        w_.U32(0);
        w_.U32(uint32_t(l.languages.size()));
        // The key count is the only one written for the texts as well. Each language must
        // therefore bring exactly one text per key, in the order of the keys, or what follows it
        // would be read out of place.
        w_.U32(uint32_t(l.keys.size()));
        for (const std::string& key : l.keys) StringRef(key);
        for (const Language& language : l.languages) {
            StringRef(language.name);
            StringRef(language.region);
            for (const std::string& text : language.texts) StringRef(text);
        }
    }

    // Writes a count, a table of offsets and the entries. An empty item keeps its slot in the
    // table with offset 0, so that the numbers by which others refer to an item stay the same:
    // with the middle one of three empty, the table holds an offset, 0 and an offset.
    template <typename T, typename F>
    void WriteList(const std::vector<std::optional<T>>& items, F writeEntry)
    {
        w_.U32(uint32_t(items.size()));
        std::vector<size_t> slots;
        for (size_t i = 0; i < items.size(); ++i) slots.push_back(w_.Reserve32());
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) continue;
            // Patched just before the entry is written, so the offset is the position of its first
            // byte, counted from the start of the file.
            w_.Patch32(slots[i], uint32_t(w_.Size()));
            writeEntry(*items[i]);
        }
    }

    // Type 1 with its tail, version 2; only the GLSL pair, three attribute
    // names, no blobs.
    void WriteShader(const Shader& s)
    {
        const size_t base = w_.Size();
        StringRef(s.name);
        w_.U32(shdr::kTypeHasTail | 1u);
        for (size_t i = 0; i < shdr::kSourceCount; ++i) {
            // The sources have fixed places by number. Only places 2 and 3 are filled; the others
            // get offset 0.
            if (i == 2) StringRef(s.vertex);
            else if (i == 3) StringRef(s.fragment);
            else w_.U32(0);
        }
        At(base, shdr::kAttributeCount);
        w_.U32(3);
        for (const char* a : {"in_Position", "in_Colour", "in_TextureCoord"}) StringRef(a);
        w_.U32(2);
        w_.Zeros(6 * 8);
    }

    // A list of one action whose word 8 is the code index.
    void WriteActionList(int32_t codeIndex)
    {
        w_.U32(1);
        size_t ref = w_.Reserve32();
        // The action is written directly behind the single reference of the list.
        WriteAction(ref, codeIndex);
    }
    void WriteAction(size_t ref, int32_t codeIndex)
    {
        // The caller has reserved ref in its own table; here it receives the position of the
        // record that follows.
        w_.Patch32(ref, uint32_t(w_.Size()));
        // All words before the code index are zero. The assertion below holds that the code index
        // is the record's last word, so nothing needs to follow it.
        w_.Zeros(action::kCodeIndex);
        w_.I32(codeIndex);
        static_assert(action::kCodeIndex + 4 == action::kRecordSize);
    }

    void WritePath(const Path& p)
    {
        size_t base = w_.Size();
        StringRef(p.name);
        w_.I32(p.kind);
        w_.I32(p.closed ? 1 : 0);
        w_.I32(p.precision);
        w_.U32(uint32_t(p.points.size()));
        // The points follow the record without offsets, three floats each, so the count in front
        // is all a reader has to find their end.
        At(base, path::kPoints);
        for (const PathPoint& point : p.points) {
            w_.F32(point.x);
            w_.F32(point.y);
            w_.F32(point.speed);
        }
    }

    // 36 bytes: name, kind, extension, file, effects, volume, pitch, group,
    // audio index.
    void WriteSound(const Sound& s)
    {
        const size_t base = w_.Size();
        StringRef(s.name);
        w_.I32(s.kind);
        StringRef(s.extension);
        StringRef(s.file);
        w_.U32(0);
        w_.F32(s.volume);
        w_.F32(1.0f);
        w_.I32(s.group);
        // The place in the AUDO chunk or in the group's file that LoadSoundFiles gave the sound,
        // -1 when it has no place in either.
        w_.I32(s.audioIndex);
        At(base, 36);
    }

    // The offsets count from the start of the file, as in a group file.
    void WriteWaves(const std::vector<std::vector<uint8_t>>& waves)
    {
        w_.U32(uint32_t(waves.size()));
        std::vector<size_t> slots;
        for (size_t i = 0; i < waves.size(); ++i) slots.push_back(w_.Reserve32());
        for (size_t i = 0; i < waves.size(); ++i) {
            // Aligned before the slot is patched, so that the offset names the length word and not
            // the padding in front of it.
            w_.Align4();
            w_.Patch32(slots[i], uint32_t(w_.Size()));
            w_.U32(uint32_t(waves[i].size()));
            w_.Bytes(waves[i].data(), waves[i].size());
        }
    }

    void WriteSkeletonTail(const Sprite& s)
    {
        w_.U32(0);
        // The three lengths come first, in the same order as the three blocks that follow, which
        // have no separators.
        for (size_t n : {s.skeletonJson.size(), s.skeletonAtlas.size(), s.skeletonTexture.size()})
            w_.I32(int32_t(n));
        w_.I32(s.skeletonTextureWidth);
        w_.I32(s.skeletonTextureHeight);
        for (const std::vector<uint8_t>* text : {&s.skeletonJson, &s.skeletonAtlas}) {
            // The scrambling works in place, so it is done on a copy and the content stays as it
            // was. The texture goes out as it is.
            std::vector<uint8_t> scrambled = *text;
            sprt::SkeletonScramble(scrambled.data(), scrambled.size(), false);
            w_.Bytes(scrambled.data(), scrambled.size());
        }
        w_.Bytes(s.skeletonTexture.data(), s.skeletonTexture.size());
        w_.Align4();
    }

    // Frame offsets name TPAG entries, which come later: patched at the end.
    void WriteSprite(const Sprite& s)
    {
        size_t base = w_.Size();
        StringRef(s.name);
        // The box is written as left, right, bottom, top, which is not the order in which the
        // sprite code sets it.
        for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop})
            w_.I32(v);
        for (int32_t v : {1, 0, 1}) w_.I32(v);  // transparent, not smooth, preloaded
        w_.I32(s.bboxMode);
        w_.I32(s.collisionKind);
        w_.I32(s.xorigin);
        w_.I32(s.yorigin);
        // The word behind the origin tells the two layouts apart: the old one has its frame count
        // there, the newer one -1, which no count can be.
        if (s.kind != 0) {
            // The newer layout: version, kind, then the kind's tail; a vector
            // version below 8 has no page entries before its block.
            w_.I32(-1);
            w_.I32(0);
            w_.I32(s.kind);
            At(base, sprt::kNewTail);
            if (s.kind == 2) {
                WriteSkeletonTail(s);
                return;
            }
            w_.U32(kWrittenVectorVersion);
            w_.Bytes(s.vectorData.data(), s.vectorData.size());
            w_.Align4();
            return;
        }
        w_.I32(int32_t(s.frames.size()));
        At(base, sprt::kOldTail);
        // Each frame is an index into the page entries and takes one word, filled once TPAG has
        // been written.
        for (uint32_t entry : s.frames) frameFixups_.push_back({w_.Reserve32(), entry});
        w_.I32(s.maskCount);
        // The masks lie back to back as PackMask left them, each row in whole bytes. Two masks of
        // 10 x 3 pixels are 2 * 2 * 3 = 12 bytes.
        w_.Bytes(s.masks.data(), s.masks.size());
        w_.Align4();
    }

    // The entry offsets, a table of 256 u16 the runner does not read, then
    // each entry followed by its glyph records (16 bytes, no kerning pairs).
    void WriteFonts(const std::vector<std::optional<Font>>& fonts)
    {
        // Not done through WriteList, because a further table stands between the offsets and the
        // first entry. Empty fonts still keep their slot with offset 0.
        w_.U32(uint32_t(fonts.size()));
        std::vector<size_t> slots;
        for (size_t i = 0; i < fonts.size(); ++i) slots.push_back(w_.Reserve32());
        w_.Zeros(font::kUnusedTable);
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (!fonts[i]) continue;
            const Font& f = *fonts[i];
            const size_t base = w_.Size();
            w_.Patch32(slots[i], uint32_t(base));
            StringRef(f.name);
            StringRef(f.face);
            w_.I32(f.size);
            w_.U32(f.bold ? 1 : 0);
            w_.U32(f.italic ? 1 : 0);
            w_.U32(f.range);
            w_.I32(f.last);
            // The glyph image of a font is a texture-page entry like a sprite frame, and its
            // offset is patched with them.
            frameFixups_.push_back({w_.Reserve32(), f.entry});
            w_.F32(f.xScale);
            w_.F32(f.yScale);
            w_.U32(uint32_t(f.glyphs.size()));
            At(base, font::kGlyphs);
            std::vector<size_t> refs;
            for (size_t g = 0; g < f.glyphs.size(); ++g) refs.push_back(w_.Reserve32());
            for (size_t g = 0; g < f.glyphs.size(); ++g) {
                const FontGlyph& r = f.glyphs[g];
                // Each glyph has an offset of its own in the table behind the font's record, so
                // the offsets can be patched as the glyphs are written.
                w_.Patch32(refs[g], uint32_t(w_.Size()));
                // Eight values of 2 bytes make the 16 of a record. The casts keep the bits of a
                // negative value: an offset of -1 is written as 65535.
                for (uint16_t v : {r.character, r.x, r.y, r.width, uint16_t(r.height), uint16_t(r.shift),
                                   uint16_t(r.offset), uint16_t(0)})
                    w_.U16(v);
            }
        }
    }

    // Six words: name, transparent, smooth, preload, page entry (patched at
    // the end like sprite frames), version.
    void WriteBackground(const Background& b)
    {
        const size_t base = w_.Size();
        StringRef(b.name);
        for (bool flag : {b.transparent, b.smooth, b.preload}) w_.I32(flag ? 1 : 0);
        // A negative entry means no picture. It is written as offset 0 and must not reach the list
        // of gaps, where it would turn into a huge index.
        if (b.entry >= 0) frameFixups_.push_back({w_.Reserve32(), uint32_t(b.entry)});
        else w_.U32(0);
        w_.I32(bgnd::kWrittenVersion);
        At(base, bgnd::kEntrySize);
    }

    void WriteScript(const Script& s)
    {
        StringRef(s.name);
        w_.I32(s.codeIndex);
    }

    void WriteTimeline(const Timeline& t)
    {
        StringRef(t.name);
        w_.U32(uint32_t(t.moments.size()));
        std::vector<size_t> refs;
        for (const Moment& m : t.moments) {
            // Steps and references alternate in one table; the action lists follow behind the last
            // pair, in the same order.
            w_.I32(m.step);
            refs.push_back(w_.Reserve32());
        }
        for (size_t i = 0; i < t.moments.size(); ++i) {
            w_.Patch32(refs[i], uint32_t(w_.Size()));
            WriteActionList(t.moments[i].codeIndex);
        }
    }

    void WriteObject(const Object& o)
    {
        size_t base = w_.Size();
        StringRef(o.name);
        w_.I32(o.sprite);
        w_.I32(o.visible ? 1 : 0);
        w_.I32(o.solid ? 1 : 0);
        w_.I32(o.depth);
        w_.I32(o.persistent ? 1 : 0);
        w_.I32(o.parent);
        w_.I32(o.mask);
        w_.I32(o.usesPhysics ? 1 : 0);
        w_.I32(o.sensor ? 1 : 0);
        w_.I32(o.shape);
        w_.F32(o.density);
        w_.F32(o.restitution);
        w_.I32(o.group);
        w_.F32(o.linearDamping);
        w_.F32(o.angularDamping);
        // The vertex count stands amid the fixed fields, but the vertices themselves come only
        // after the last of them.
        w_.U32(uint32_t(o.vertices.size()));
        w_.F32(o.friction);
        w_.I32(o.awake ? 1 : 0);
        w_.I32(o.kinematic ? 1 : 0);
        At(base, 4 * objt::VerticesWord(kWrittenFormatVersion));
        for (const Vertex& v : o.vertices) {
            w_.F32(v.x);
            w_.F32(v.y);
        }
        w_.U32(objt::kEventTypeCount);
        std::vector<size_t> typeRefs;
        // Events are reached through three levels: this table has one word per event type, each
        // used type has a table of its events, and each event has a reference to its single
        // action.
        for (int t = 0; t < objt::kEventTypeCount; ++t) typeRefs.push_back(w_.Reserve32());
        for (int t = 0; t < objt::kEventTypeCount; ++t) {
            std::vector<const ObjectEvent*> events;
            // Events are picked out type by type, so the object may list them in mixed order;
            // within a type they keep the order they have there.
            for (const ObjectEvent& e : o.events)
                if (e.type == t) events.push_back(&e);
            if (events.empty()) continue;  // reference 0: no events of the type
            // Patched only for a type with events, so the offset leads to its count word.
            w_.Patch32(typeRefs[t], uint32_t(w_.Size()));
            w_.U32(uint32_t(events.size()));
            std::vector<size_t> entryRefs;
            for (size_t i = 0; i < events.size(); ++i) entryRefs.push_back(w_.Reserve32());
            for (size_t i = 0; i < events.size(); ++i) {
                w_.Patch32(entryRefs[i], uint32_t(w_.Size()));
                w_.I32(events[i]->number);
                // The action list is written in place, a count of 1 and its reference, instead of
                // through WriteActionList.
                w_.U32(1);
                size_t actionRef = w_.Reserve32();
                WriteAction(actionRef, events[i]->codeIndex);
            }
        }
    }

    void WriteRoom(const Room& r)
    {
        size_t base = w_.Size();
        StringRef(r.name);
        StringRef(r.caption);
        w_.I32(r.width);
        w_.I32(r.height);
        w_.I32(r.speed);
        w_.I32(r.persistent ? 1 : 0);
        w_.U32(r.colour);
        w_.I32(r.showColour ? 1 : 0);
        w_.I32(r.creationCode);
        w_.U32(r.flags);
        // The four lists vary in length and follow behind the fixed record, which holds only their
        // offsets. Each one is patched right before its list is written.
        size_t backgrounds = w_.Reserve32();
        size_t views = w_.Reserve32();
        size_t instances = w_.Reserve32();
        size_t tiles = w_.Reserve32();
        w_.I32(r.physicsWorld ? 1 : 0);
        w_.I32(r.physicsTop);
        w_.I32(r.physicsLeft);
        w_.I32(r.physicsRight);
        w_.I32(r.physicsBottom);
        w_.F32(r.gravityX);
        w_.F32(r.gravityY);
        w_.F32(r.pixelsToMetres);
        At(base, room::kRecordSize);
        const bool layered = room::LayerFormat(r.flags) >= 2;
        // The layer reference lies behind the fixed record and exists only in the layered format,
        // so it is reserved after the size check. Reserving it for other rooms would shift the
        // lists that follow.
        const size_t layers = layered ? w_.Reserve32() : 0;

        w_.Patch32(backgrounds, uint32_t(w_.Size()));
        WriteEntries(r.backgrounds.size(), [&](size_t i) {
            const RoomBackground& b = r.backgrounds[i];
            for (int32_t v : {b.visible, b.foreground, b.background, b.x, b.y, b.tileX, b.tileY, b.speedX,
                              b.speedY, b.stretch})
                w_.I32(v);
        });
        w_.Patch32(views, uint32_t(w_.Size()));
        WriteEntries(r.views.size(), [&](size_t i) {
            const RoomView& v = r.views[i];
            for (int32_t x : {v.visible, v.viewX, v.viewY, v.viewWidth, v.viewHeight, v.portX, v.portY,
                              v.portWidth, v.portHeight, v.borderX, v.borderY, v.speedX, v.speedY, v.object})
                w_.I32(x);
        });
        w_.Patch32(instances, uint32_t(w_.Size()));
        WriteEntries(r.instances.size(), [&](size_t i) {
            const RoomInstance& n = r.instances[i];
            // The start of this one instance, against which its size is checked below.
            size_t entry = w_.Size();
            w_.I32(n.x);
            w_.I32(n.y);
            w_.I32(n.object);
            w_.I32(n.id);
            w_.I32(n.creationCode);
            w_.F32(n.scaleX);
            w_.F32(n.scaleY);
            w_.U32(n.colour);
            w_.F32(n.rotation);
            w_.I32(n.preCreationCode);
            At(entry, room::instance::kSize);
        });
        w_.Patch32(tiles, uint32_t(w_.Size()));
        WriteEntries(r.tiles.size(), [&](size_t i) {
            const RoomTile& t = r.tiles[i];
            for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
                w_.I32(v);
            w_.F32(t.scaleX);
            w_.F32(t.scaleY);
            w_.U32(t.colour);
        });
        if (layered) {
            // Rooms without layers have no word to patch; layers is then just 0 and must not be
            // used.
            w_.Patch32(layers, uint32_t(w_.Size()));
            WriteEntries(r.layers.size(), [&](size_t i) { WriteRoomLayer(r.layers[i]); });
        }
    }

    void NameRef(const std::string& name)
    {
        // An unnamed item gets offset 0 instead of a reference to an empty string, which StringRef
        // would add to the table.
        if (name.empty()) w_.U32(0);
        else StringRef(name);
    }

    void WriteRoomLayer(const RoomLayer& l)
    {
        NameRef(l.name);
        w_.I32(l.id);
        w_.I32(l.type);
        w_.I32(l.depth);
        w_.F32(l.x);
        w_.F32(l.y);
        w_.F32(l.speedX);
        w_.F32(l.speedY);
        w_.U32(l.visible ? 1 : 0);
        // The fields above are common to all layers. What follows depends on the type alone, and a
        // type not listed here ends with the common part.
        switch (l.type) {
        case 1:
            for (bool b : {l.backgroundVisible, l.foreground}) w_.U32(b ? 1 : 0);
            w_.I32(l.sprite);
            for (bool b : {l.tileX, l.tileY, l.stretch}) w_.U32(b ? 1 : 0);
            w_.U32(l.colour);
            w_.F32(l.frame);
            w_.F32(l.speed);
            w_.I32(l.speedType);
            break;
        case 2:
            // The layer names its instances by id only; their records are those in the room's own
            // instance list.
            w_.I32(int32_t(l.instanceIds.size()));
            for (int32_t id : l.instanceIds) w_.I32(id);
            break;
        case 3: {
            // The declarators are evaluated from left to right, so the reference to the tiles
            // stands before the one to the sprites. Both must be reserved before either list
            // begins.
            const size_t tiles = w_.Reserve32(), sprites = w_.Reserve32();
            w_.Patch32(tiles, uint32_t(w_.Size()));
            WriteEntries(l.tiles.size(), [&](size_t i) {
                const RoomTile& t = l.tiles[i];
                for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id})
                    w_.I32(v);
                w_.F32(t.scaleX);
                w_.F32(t.scaleY);
                w_.U32(t.colour);
            });
            w_.Patch32(sprites, uint32_t(w_.Size()));
            WriteEntries(l.sprites.size(), [&](size_t i) {
                const RoomLayerSprite& s = l.sprites[i];
                NameRef(s.name);
                for (int32_t v : {s.sprite, s.x, s.y}) w_.I32(v);
                w_.F32(s.scaleX);
                w_.F32(s.scaleY);
                w_.U32(s.colour);
                w_.F32(s.speed);
                w_.I32(s.speedType);
                w_.F32(s.frame);
                w_.F32(s.rotation);
            });
            break;
        }
        case 4:
            w_.I32(l.tileset);
            w_.I32(l.cellsWide);
            w_.I32(l.cellsHigh);
            // The cells have no count of their own, so there must be cellsWide * cellsHigh of
            // them: a map of 20 by 15 needs 300.
            for (uint32_t c : l.cells) w_.U32(c);
            break;
        default:
            break;
        }
    }

    // Entries back to back behind their offsets (22 bytes each, so every
    // field stays 2-byte aligned).
    void WritePageEntries(const TexturePages& p)
    {
        w_.U32(uint32_t(p.entries.size()));
        std::vector<size_t> refs;
        for (size_t i = 0; i < p.entries.size(); ++i) refs.push_back(w_.Reserve32());
        entryOffsets_.clear();
        for (size_t i = 0; i < p.entries.size(); ++i) {
            const PageEntry& e = p.entries[i];
            // The place in this list is the entry's number, by which sprites, fonts, backgrounds
            // and named images find the offset.
            entryOffsets_.push_back(uint32_t(w_.Size()));
            w_.Patch32(refs[i], uint32_t(w_.Size()));
            // Eleven values of 2 bytes give the 22 bytes of an entry; the cast only changes the
            // sign, not the bits.
            for (int16_t v : {e.x, e.y, e.width, e.height, e.xOffset, e.yOffset, e.targetWidth, e.targetHeight,
                              e.fullWidth, e.fullHeight, e.page})
                w_.U16(uint16_t(v));
        }
    }

    // Two-word page records {flags, PNG offset}, then the PNG files.
    void WritePages(const TexturePages& p)
    {
        w_.U32(uint32_t(p.pngs.size()));
        // Three passes: the offsets of the page records, the records with a gap for the picture's
        // offset, then the pictures. The records thus stay together in front of the much larger
        // PNG files.
        std::vector<size_t> refs, images;
        for (size_t i = 0; i < p.pngs.size(); ++i) refs.push_back(w_.Reserve32());
        for (size_t i = 0; i < p.pngs.size(); ++i) {
            w_.Patch32(refs[i], uint32_t(w_.Size()));
            w_.U32(0);
            images.push_back(w_.Reserve32());
        }
        for (size_t i = 0; i < p.pngs.size(); ++i) {
            // Each PNG starts on a 4-byte boundary. Its length is not stored, so a reader has to
            // take it from the PNG itself, as PngLength can.
            w_.Align4();
            w_.Patch32(images[i], uint32_t(w_.Size()));
            w_.Bytes(p.pngs[i].data(), p.pngs[i].size());
        }
    }

    void WriteEmbedded(const TexturePages& p)
    {
        w_.U32(1);
        w_.U32(uint32_t(p.embedded.size()));
        for (const auto& [name, entry] : p.embedded) {
            StringRef(name);
            // The offset is needed at once, so TPAG must already have filled the list; with the
            // chunks in another order it would be empty and this would throw.
            if (entry >= entryOffsets_.size()) throw std::logic_error("named image without a texture-page entry");
            w_.U32(entryOffsets_[entry]);
        }
    }

    // The counterpart of WriteList for lists without empty places. The callback gets the index and
    // writes that entry, and may itself write nested lists, since the offsets are kept in a local
    // table.
    template <typename F>
    void WriteEntries(size_t count, F writeEntry)
    {
        w_.U32(uint32_t(count));
        std::vector<size_t> refs;
        for (size_t i = 0; i < count; ++i) refs.push_back(w_.Reserve32());
        for (size_t i = 0; i < count; ++i) {
            w_.Patch32(refs[i], uint32_t(w_.Size()));
            writeEntry(i);
        }
    }

    // Every string once, each record starting on a 4-byte boundary so that the
    // words behind it stay aligned.
    void WriteStrings()
    {
        // The table is closed from here on: the count is written once, and the strings are those
        // met in the chunks before.
        w_.U32(uint32_t(strings_.size()));
        std::vector<size_t> refs;
        for (size_t i = 0; i < strings_.size(); ++i) refs.push_back(w_.Reserve32());
        for (size_t i = 0; i < strings_.size(); ++i) {
            w_.Align4();
            // Kept in the order of the string indexes, because the gaps are resolved by index at
            // the end of Write.
            stringOffsets_.push_back(uint32_t(w_.Size()));
            w_.Patch32(refs[i], uint32_t(w_.Size()));
            // The length leaves out the closing zero byte. "abc" at 100 has its length at 100, its
            // characters at 104 to 106 and the zero at 107, so the next record starts at 108.
            w_.U32(uint32_t(strings_[i].size()));
            w_.Bytes(strings_[i].data(), strings_[i].size());
            w_.U8(0);
        }
    }

    Writer w_;
    std::optional<BytecodeChunks> bytecode_;
    // The strings in the order of their indexes; stringIndex_ is the way back from text to index,
    // and the two must grow together.
    std::vector<std::string> strings_;
    std::unordered_map<std::string, size_t> stringIndex_;
    std::vector<std::pair<size_t, size_t>> fixups_;  // reference position, string index
    // Filled by WriteStrings and WritePageEntries, and empty until those chunks have been written.
    std::vector<uint32_t> stringOffsets_;
    std::vector<uint32_t> entryOffsets_;
    // Sprite frames and fonts: reference position, entry index.
    std::vector<std::pair<size_t, uint32_t>> frameFixups_;
};

}  // namespace

std::vector<uint8_t> WriteDataFile(const DataFileContent& content) { return FileWriter().Write(content); }

}  // namespace datafile
