/*
 * Decodes a chunked data file held in memory into a DecodedFile, checking offsets and counts
 * against the file or chunk bounds before following them. ReadDataFile lists the chunks, hands the
 * header chunk to FileReader first because room and object layouts depend on its format version,
 * then passes on the rest in file order and calls Finish. Each chunk reader fills one part of the
 * content; a problem is thrown as DecodeError and caught per chunk, so one bad chunk becomes an
 * error line while the others are still decoded. The readers share the current chunk, a budget of
 * records for the whole file, and the offsets of the texture-page entries. Sprites, fonts and
 * backgrounds store such offsets at first, and Finish turns them into indices.
 */
#include "tools/datafile/reader.h"

#include "tools/datafile/extensions.h"
#include "tools/datafile/texture_pages.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace datafile {

namespace {

// Thrown through Fail and caught in ReadList, which adds the entry number, and in ReadDataFile,
// which adds the chunk tag. It does not derive from std::exception, so a handler for that type
// would not catch it.
struct DecodeError {
    std::string message;
};

// Being noreturn lets the callers go on after a failed check without an else branch: code below a
// Fail can rely on the condition having held.
[[noreturn]] void Fail(const std::string& message) { throw DecodeError{message}; }

std::string Hex(size_t v)
{
    // The longest result for a 64-bit value is "0x", 16 digits and the terminator, 19 bytes in
    // all, so 32 is enough. For example 255 gives "0xff".
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", v);
    return text;
}

// Serves one file: the budget and the entry offsets carry over from chunk to chunk, so one object
// has to see all the chunks. It owns neither the Reader nor the output, and both must outlive it.
class FileReader {
public:
    FileReader(const Reader& r, DecodedFile* out) : r_(r), out_(out), budget_(r.Size() + 1024) {}

    // The parameter type is written datafile::Chunk because this method's own name hides the type
    // inside the class. The dispatch sets chunk_ first, since InChunk and the chunk readers take
    // their bounds from it. A tag without a case is ignored and raises no error.
    void Chunk(const datafile::Chunk& c)
    {
        chunk_ = c;
        DataFileContent& d = out_->content;
        switch (c.tag) {
        case kTagGEN8: ReadHeader(&d.header); break;
        case kTagOPTN: ReadOptions(&d.options); break;
        case kTagLANG: ReadLanguages(&d.languages); break;
        case kTagEXTN: {
            std::string why;
            // The extension reader reports through a bool and a text; turning that into Fail puts
            // its errors on the same path as all the others.
            if (!ReadExtensionChunk(r_, c.body, c.length, &d.extensions, &why)) Fail(why);
            break;
        }
        case kTagPATH: ReadList(&d.paths, [this](size_t at, Path* p) { ReadPath(at, p); }); break;
        case kTagSCPT: ReadList(&d.scripts, [this](size_t at, Script* s) { ReadScript(at, s); }); break;
        case kTagGLOB: {
            InChunk(c.body, 4);
            uint32_t n = Count(c.body, 4);
            // Count has checked the list against the end of the file; this narrows it to the
            // chunk. With n = 3 the chunk must hold 4 + 12 = 16 bytes.
            InChunk(c.body + 4, size_t(n) * 4);
            d.globalInitCode.clear();
            for (uint32_t i = 0; i < n; ++i) d.globalInitCode.push_back(I32(c.body + 4 + 4 * i));
            break;
        }
        case kTagTMLN: ReadList(&d.timelines, [this](size_t at, Timeline* t) { ReadTimeline(at, t); }); break;
        case kTagOBJT: ReadList(&d.objects, [this](size_t at, Object* o) { ReadObject(at, o); }); break;
        case kTagROOM: ReadList(&d.rooms, [this](size_t at, Room* r) { ReadRoom(at, r); }); break;
        case kTagSPRT: ReadList(&d.sprites, [this](size_t at, Sprite* s) { ReadSprite(at, s); }); break;
        case kTagFONT: ReadList(&d.fonts, [this](size_t at, Font* f) { ReadFont(at, f); }); break;
        case kTagBGND: ReadList(&d.backgrounds, [this](size_t at, Background* b) { ReadBackground(at, b); }); break;
        case kTagSTRG: ReadStrings(); break;
        case kTagTPAG: ReadPageEntries(&d.pages); break;
        case kTagTXTR: ReadPages(&d.pages); break;
        case kTagEMBI: ReadEmbedded(&d.pages); break;
        case kTagSOND: ReadList(&d.sounds, [this](size_t at, Sound* s) { ReadSound(at, s); }); break;
        case kTagSHDR: ReadList(&d.shaders, [this](size_t at, Shader* s) { ReadShader(at, s); }); break;
        case kTagAGRP:
            // An entry of this list is a single word that is itself a string reference, hence the
            // extra U32 before Text.
            ReadList(&d.audioGroups, [this](size_t at, std::string* name) { *name = Text(U32(at)); });
            break;
        case kTagAUDO: ReadWaves(&d.waves); break;
        default: break;
        }
    }

private:
    // Reads stay inside the chunk's body, except those that follow a reference.
    void InChunk(size_t at, size_t length) const
    {
        // Contains is tested before the sum: once the range is known to lie in the file, at +
        // length cannot wrap around and slip under the chunk's end.
        if (at < chunk_.body || !r_.Contains(at, length) || at + length > chunk_.body + chunk_.length)
            Fail("read of " + std::to_string(length) + " bytes at " + Hex(at) + " runs outside the chunk");
    }
    // Checks against the end of the file, not of the chunk, because records reached through
    // references may lie elsewhere. A reader that must stay in its chunk calls InChunk first.
    uint32_t U32(size_t at) const
    {
        uint32_t v = 0;
        if (!r_.U32(at, &v)) Fail("read at " + Hex(at) + " runs past the end of the file");
        return v;
    }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const
    {
        float v = 0;
        if (!r_.F32(at, &v)) Fail("read at " + Hex(at) + " runs past the end of the file");
        return v;
    }
    // A count followed by count elements of the given size, all inside the file.
    uint32_t Count(size_t at, size_t elementSize)
    {
        uint32_t n = U32(at);
        // The count is widened to size_t before the multiplication, so with a 64-bit size_t a huge
        // count cannot wrap to a small byte length. The elements are taken to start right after
        // the count word.
        if (!r_.Contains(at + 4, size_t(n) * elementSize))
            Fail("count " + std::to_string(n) + " at " + Hex(at) + " runs past the end of the file");
        // Charged after the range check, so a count that cannot fit is reported as such and not as
        // an exhausted budget.
        Spend(n);
        return n;
    }
    // Records may share what they point at, so a small file could still ask
    // for endless reading; a sound file never holds more records than bytes.
    void Spend(size_t n)
    {
        // Compared before subtracting, since an unsigned budget would wrap to a huge value. A
        // 100-byte file starts with 1124: a list of 20 references takes 84 bytes and may be
        // reached again and again, but 56 visits use 1120 and the 57th fails. Masks, skeleton
        // blocks and vector data are charged by the byte.
        if (n > budget_) Fail("the file references more records than it could hold");
        budget_ -= n;
    }
    // Takes the file offset of the text itself, not the address of a word holding it; callers
    // therefore write Text(U32(at)). The characters are copied, so the result does not depend on
    // the input buffer.
    std::string Text(uint32_t ref) const
    {
        std::string_view text;
        if (!r_.Text(ref, &text)) Fail("string reference " + Hex(ref) + " is not a terminated text");
        return std::string(text);
    }
    // Reads the offset stored at the given place and returns it once length bytes are known to
    // exist there. The target may lie in another chunk. Zero has no special meaning here: callers
    // for which 0 means "none" read the word with U32 and test it themselves.
    size_t Ref(size_t at, size_t length) const
    {
        uint32_t ref = U32(at);
        if (!r_.Contains(ref, length))
            Fail("reference " + Hex(ref) + " at " + Hex(at) + " points outside the file");
        return ref;
    }

    void ReadHeader(Header* h)
    {
        const size_t b = chunk_.body;
        // The version has to be read before the real size of the header is known, so the check
        // comes in two steps: first up to the major version, then, at the offset the version
        // selects, up to and including the room count.
        InChunk(b, gen8::kMajorVersion + 4);
        uint8_t byte = 0;
        r_.U8(b + gen8::kDebugOff, &h->debugOff);
        r_.U8(b + gen8::kFormatVersion, &byte);
        h->formatVersion = byte;
        const int v = byte;
        h->fileName = Text(U32(b + gen8::kFileName));
        h->configName = Text(U32(b + gen8::kConfigName));
        h->lastInstanceId = U32(b + gen8::kLastInstanceId);
        h->lastTileId = U32(b + gen8::kLastTileId);
        h->gameId = U32(b + gen8::kGameId);
        std::copy_n(r_.Data() + b + gen8::kGuid, gen8::kGuidSize, h->guid.begin());
        const size_t orderAt = b + gen8::RoomOrderCountOffset(v);
        InChunk(b, orderAt + 4 - b);
        h->gameName = Text(U32(b + gen8::kGameName));
        h->majorVersion = U32(b + gen8::kMajorVersion);
        // Fields that a version lacks keep the value they had in the fresh DecodedFile, so nothing
        // is assigned for older files.
        if (v >= 8) {
            h->minorVersion = U32(b + gen8::kMinorVersion);
            h->release = U32(b + gen8::kRelease);
            h->build = U32(b + gen8::kBuild);
            h->windowWidth = U32(b + gen8::kWindowWidth);
            h->windowHeight = U32(b + gen8::kWindowHeight);
            h->infoFlags = U32(b + gen8::kInfoFlags);
        }
        h->displayName.reset();
        // A zero reference means no display name and leaves the optional empty, which differs from
        // a name that is present but has no characters.
        if (v >= 10 && U32(b + gen8::kDisplayName) != 0) h->displayName = Text(U32(b + gen8::kDisplayName));
        // Set before the version test: below version 12 the field is not read and every bit stays
        // set.
        h->functionClasses = ~uint64_t(0);
        if (v >= 12) r_.U64(b + gen8::kFunctionClasses, &h->functionClasses);
        h->steamAppId = v >= 13 ? U32(b + gen8::kSteamAppId) : 0;
        h->debuggerPort = v >= 14 ? U32(b + gen8::kDebuggerPort) : 0;
        // The room count comes from a version-dependent offset, and its words follow directly.
        // They are charged by hand because this list is checked with InChunk and does not go
        // through Count.
        uint32_t n = U32(orderAt);
        InChunk(orderAt + 4, size_t(n) * 4);
        Spend(n);
        h->roomOrder.clear();
        for (uint32_t i = 0; i < n; ++i) h->roomOrder.push_back(I32(orderAt + 4 + 4 * i));
        if (h->majorVersion >= 2 && v >= 14) {
            // The game speed has no fixed offset: it follows the room order and a reserved block.
            // With n = 5 it lies 4 + 20 + kLayeredReservedSize bytes after orderAt, so a changed
            // room order moves it.
            const size_t speedAt = orderAt + 4 + size_t(n) * 4 + gen8::kLayeredReservedSize;
            InChunk(speedAt, 4);
            h->gameSpeed = F32(speedAt);
        }
    }

    void ReadOptions(Options* o)
    {
        const size_t b = chunk_.body;
        InChunk(b, optn::kConstants);
        // The sign of the marker tells the two layouts apart. It has to be tested before any later
        // field, because the offsets used below belong to the newer layout.
        if (I32(b + optn::kMarker) >= 0) Fail("the older options layout is not read by this tool");
        int32_t layout = I32(b + optn::kLayoutVersion);
        if (layout != optn::kSupportedLayout) Fail("options layout " + std::to_string(layout) + " is not 2");
        r_.U64(b + optn::kBits, &o->bits);
        o->scale = I32(b + optn::kScale);
        o->windowColour = U32(b + optn::kWindowColour);
        o->colourDepth = I32(b + optn::kColourDepth);
        o->resolution = I32(b + optn::kResolution);
        o->frequency = I32(b + optn::kFrequency);
        o->keptValue36 = I32(b + optn::kKeptValue36);
        o->keptValue40 = I32(b + optn::kKeptValue40);
        o->flagWord = I32(b + optn::kFlagWord);
        uint32_t n = U32(b + optn::kConstantCount);
        // Everything before the constants was covered by the first InChunk; the table can be
        // checked once its count is known. Each constant is a pair of string references, four
        // bytes apart.
        InChunk(b + optn::kConstants, size_t(n) * optn::kConstantSize);
        Spend(n);
        o->constants.clear();
        for (uint32_t i = 0; i < n; ++i) {
            size_t at = b + optn::kConstants + i * optn::kConstantSize;
            o->constants.push_back({Text(U32(at)), Text(U32(at + 4))});
        }
    }

    void ReadLanguages(Languages* l)
    {
        const size_t b = chunk_.body;
        InChunk(b, lang::kKeys);
        uint32_t languages = U32(b + lang::kLanguageCount);
        uint32_t keys = U32(b + lang::kKeyCount);
        // A language record is two string references followed by one text per key, so 3 keys give
        // (3 + 2) * 4 = 20 bytes. The two extra words also keep the record from being zero, which
        // matters for the division below.
        const size_t record = (size_t(keys) + 2) * 4;
        // Must come before the subtraction in the next test: only when the key table fits is the
        // remaining length not negative, and an unsigned difference would wrap.
        InChunk(b + lang::kKeys, size_t(keys) * 4);
        // Divides rather than multiplying languages by the record size, as that product could
        // overflow. With 40 bytes left and 20-byte records, two languages pass and three fail.
        if (languages > (chunk_.length - lang::kKeys - size_t(keys) * 4) / record)
            Fail("language count " + std::to_string(languages) + " runs outside the chunk");
        // One unit for each string reference: the keys, then two plus the key count for every
        // language.
        Spend(keys + size_t(languages) * (size_t(keys) + 2));
        l->keys.clear();
        l->languages.clear();
        for (uint32_t k = 0; k < keys; ++k) l->keys.push_back(Text(U32(b + lang::kKeys + 4 * k)));
        size_t at = b + lang::kKeys + size_t(keys) * 4;
        for (uint32_t i = 0; i < languages; ++i, at += record) {
            Language language{Text(U32(at)), Text(U32(at + 4)), {}};
            for (uint32_t k = 0; k < keys; ++k) language.texts.push_back(Text(U32(at + 8 + 4 * k)));
            l->languages.push_back(std::move(language));
        }
    }

    // Reads a count and a table of file offsets, calling readEntry with each offset and a fresh
    // item. The table must lie in the chunk, while bounds on the entries themselves are left to
    // readEntry. When an entry fails the rest of the list is given up: if entry 4 of 10 is bad, 0
    // to 3 stay filled and 4 to 9 stay empty.
    template <typename T, typename F>
    void ReadList(std::vector<std::optional<T>>* items, F readEntry)
    {
        const size_t b = chunk_.body;
        InChunk(b, 4);
        uint32_t n = U32(b + kListCount);
        InChunk(b + kListEntries, size_t(n) * 4);
        Spend(n);
        items->assign(n, std::nullopt);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t ref = U32(b + kListEntries + 4 * i);
            // An unused slot keeps its place as an empty optional, so the indices of later entries
            // do not shift.
            if (ref == 0) continue;
            try {
                // Filled on the side and moved in after success, so a half-read item never reaches
                // the list.
                T item;
                readEntry(ref, &item);
                (*items)[i] = std::move(item);
            } catch (const DecodeError& e) {
                // Throws again with the position in front, which yields messages such as "PATH:
                // entry 2: read at 0x40 runs past the end of the file" once the tag is added.
                Fail("entry " + std::to_string(i) + ": " + e.message);
            }
        }
    }

    void ReadPath(size_t at, Path* p)
    {
        p->name = Text(U32(at + path::kName));
        p->kind = I32(at + path::kKind);
        p->closed = I32(at + path::kClosed) != 0;
        p->precision = I32(at + path::kPrecision);
        // The whole point array is checked here in one go; each point is three floats in sequence.
        uint32_t n = Count(at + path::kPointCount, path::kPointSize);
        for (uint32_t i = 0; i < n; ++i) {
            size_t q = at + path::kPoints + i * path::kPointSize;
            p->points.push_back({F32(q), F32(q + 4), F32(q + 8)});
        }
    }

    void ReadShader(size_t at, Shader* s)
    {
        if (!r_.Contains(at, shdr::kAttributes)) Fail("shader entry at " + Hex(at) + " runs past the end of the file");
        s->name = Text(U32(at + shdr::kName));
        // The sources form a table of string references, of which slots 2 and 3 are taken, at
        // bytes 8 and 12 of the table. The other slots are not read.
        s->vertex = Text(U32(at + shdr::kSources + 2 * 4));
        s->fragment = Text(U32(at + shdr::kSources + 3 * 4));
    }

    void ReadSound(size_t at, Sound* s)
    {
        // The record is nine words long. The words at 16 and 24 are skipped on purpose of the
        // layout, so the offsets below are not consecutive.
        if (!r_.Contains(at, 36)) Fail("sound record at " + Hex(at) + " runs past the end of the file");
        s->name = Text(U32(at));
        s->kind = I32(at + 4);
        s->extension = Text(U32(at + 8));
        s->file = Text(U32(at + 12));
        s->volume = F32(at + 20);
        s->group = I32(at + 28);
        s->audioIndex = I32(at + 32);
    }

    // Each entry {u32 length; bytes}, at an offset from the start of the file.
    void ReadWaves(std::vector<std::vector<uint8_t>>* waves)
    {
        const size_t b = chunk_.body;
        InChunk(b, 4);
        const uint32_t n = U32(b);
        InChunk(b + 4, size_t(n) * 4);
        Spend(n);
        waves->clear();
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t at = U32(b + 4 + 4 * size_t(i));
            const uint32_t length = U32(at);
            // The address is widened before adding 4, as near the top of the 32-bit range the sum
            // would wrap. A length of 0 is accepted and gives an empty wave that keeps its index.
            if (!r_.Contains(size_t(at) + 4, length))
                Fail("wave " + std::to_string(i) + " at " + Hex(at) + " runs past the end of the file");
            waves->emplace_back(r_.Data() + at + 4, r_.Data() + at + 4 + length);
        }
    }

    // Reads a fixed block of words, then three byte blocks stored back to back in the order json,
    // atlas, texture. The first word of the fixed block is not kept.
    void ReadSkeletonTail(size_t at, Sprite* s)
    {
        InChunk(at, sprt::kSkeletonWords);
        const int32_t json = I32(at + 4), atlas = I32(at + 8), texture = I32(at + 12);
        s->skeletonTextureWidth = I32(at + 16);
        s->skeletonTextureHeight = I32(at + 20);
        // Tested before the casts to size_t, where a length of -1 would become an enormous number.
        if (json < 0 || atlas < 0 || texture < 0) Fail("sprite " + s->name + " has negative skeleton lengths");
        size_t from = at + sprt::kSkeletonWords;
        const size_t total = size_t(json) + size_t(atlas) + size_t(texture);
        InChunk(from, total);
        Spend(total);
        // With lengths 10, 4 and 6 the blocks start 0, 10 and 14 bytes after from. One pair has to
        // spell out its type, since the bare braced pairs give the loop nothing to deduce an
        // element type from.
        for (const auto& [n, out] : {std::pair<int32_t, std::vector<uint8_t>*>{json, &s->skeletonJson},
                                     {atlas, &s->skeletonAtlas},
                                     {texture, &s->skeletonTexture}}) {
            out->assign(r_.Data() + from, r_.Data() + from + n);
            from += size_t(n);
        }
        // The two text blocks are transformed in place after copying, each over its own length;
        // the texture bytes stay as they are stored.
        sprt::SkeletonScramble(s->skeletonJson.data(), s->skeletonJson.size(), true);
        sprt::SkeletonScramble(s->skeletonAtlas.data(), s->skeletonAtlas.size(), true);
    }

    // Frames hold file offsets until the page entries are known (Finish).
    // A vector sprite's block runs to the next entry of the chunk, or its end.
    void ReadKindTail(size_t at, Sprite* s)
    {
        s->kind = I32(at + sprt::kKind);
        // Reached when the frame count is -1, where the sprite's kind decides what follows. Kinds
        // other than 1 and 2 are refused.
        if (s->kind == 2) return ReadSkeletonTail(at + sprt::kNewTail, s);
        if (s->kind != 1) Fail("sprite " + s->name + " is of kind " + std::to_string(s->kind));
        const uint32_t version = U32(at + sprt::kNewTail);
        if (version >= 8) Fail("sprite " + s->name + " has vector page entries");
        const size_t start = at + sprt::kNewTail + 4;
        // The block stores no length, so its end is the nearest entry offset above this sprite's,
        // whatever the table order. With entries at 100, 400 and 250 and a chunk end of 600, the
        // sprite at 100 ends at 250, the one at 250 at 400, and the one at 400 at 600. ReadList
        // has already checked the table scanned here.
        size_t end = chunk_.body + chunk_.length;
        const uint32_t n = U32(chunk_.body + kListCount);
        for (uint32_t i = 0; i < n; ++i) {
            const size_t ref = U32(chunk_.body + kListEntries + 4 * size_t(i));
            if (ref > at && ref < end) end = ref;
        }
        // An entry that begins inside this sprite's fixed fields puts end before start, and the
        // unsigned difference below would wrap.
        if (end < start) Fail("the vector data of sprite " + s->name + " runs outside the chunk");
        InChunk(start, end - start);
        Spend(end - start);
        for (size_t k = start; k < end; ++k) s->vectorData.push_back(uint8_t(U32Bytes(k, 1)));
    }

    void ReadSprite(size_t at, Sprite* s)
    {
        s->name = Text(U32(at + sprt::kName));
        s->width = I32(at + sprt::kWidth);
        s->height = I32(at + sprt::kHeight);
        s->bboxLeft = I32(at + sprt::kBBoxLeft);
        s->bboxRight = I32(at + sprt::kBBoxRight);
        s->bboxBottom = I32(at + sprt::kBBoxBottom);
        s->bboxTop = I32(at + sprt::kBBoxTop);
        s->bboxMode = I32(at + sprt::kBBoxMode);
        s->collisionKind = I32(at + sprt::kCollisionKind);
        s->xorigin = I32(at + sprt::kXOrigin);
        s->yorigin = I32(at + sprt::kYOrigin);
        // A count of -1 is a marker for the other layouts, not a number of frames. It is sorted
        // out before Count, which reads the same word as unsigned and would take -2 for
        // 4294967294.
        if (I32(at + sprt::kFrameCount) == -1) return ReadKindTail(at, s);
        if (I32(at + sprt::kFrameCount) < 0) Fail("sprite " + s->name + " has a negative frame count");
        const uint32_t frames = Count(at + sprt::kFrameCount, 4);
        for (uint32_t i = 0; i < frames; ++i) s->frames.push_back(U32(at + sprt::kOldTail + 4 * i));
        // The mask count follows the frame list, so its place moves with the number of frames:
        // three frames put it 12 bytes after kOldTail. Without frames it sits at kOldTail itself.
        const size_t masksAt = at + sprt::kOldTail + 4 * size_t(frames);
        s->maskCount = I32(masksAt);
        if (s->maskCount > 0) {
            if (s->width < 0 || s->height < 0) Fail("sprite " + s->name + " has a negative size");
            // Mask rows hold one bit per pixel, rounded up to whole bytes. Two masks of 20 by 16
            // pixels need (20 + 7) / 8 = 3 bytes a row, 48 a mask and 96 together. The sign test
            // above has to come first because of the casts.
            const size_t bytes = size_t(s->maskCount) * size_t(s->height) * ((size_t(s->width) + 7) / 8);
            if (!r_.Contains(masksAt + 4, bytes)) Fail("the masks of sprite " + s->name + " run past the file");
            Spend(bytes);
            for (size_t k = 0; k < bytes; ++k) s->masks.push_back(uint8_t(U32Bytes(masksAt + 4 + k, 1)));
        }
    }

    // The page entry holds a file offset until the entries are known
    // (Finish). Kerning pairs are skipped: this builder writes none.
    void ReadFont(size_t at, Font* f)
    {
        f->name = Text(U32(at + font::kName));
        f->face = Text(U32(at + font::kFace));
        f->size = I32(at + font::kSize);
        f->bold = U32(at + font::kBold) != 0;
        f->italic = U32(at + font::kItalic) != 0;
        f->range = U32(at + font::kRange);
        f->last = I32(at + font::kLast);
        f->entry = U32(at + font::kPage);
        f->xScale = F32(at + font::kXScale);
        f->yScale = F32(at + font::kYScale);
        const uint32_t n = Count(at + font::kGlyphCount, 4);
        for (uint32_t i = 0; i < n; ++i) {
            // The glyph table holds references, not the glyphs themselves, so each record gets its
            // own bounds check.
            const size_t g = Ref(at + font::kGlyphs + 4 * size_t(i), font::kGlyphSize);
            auto u16 = [&](size_t field) { return uint16_t(U32Bytes(g + field, 2)); };
            // The first four fields are unsigned and the last three signed: stored bytes FE FF
            // read as 65534 in the former and as -2 in the latter.
            f->glyphs.push_back({u16(0), u16(2), u16(4), u16(6), int16_t(u16(8)), int16_t(u16(10)),
                                 int16_t(u16(12))});
        }
    }

    // The page entry holds its file offset until Finish.
    void ReadBackground(size_t at, Background* b)
    {
        // Stricter than for most lists: the entry itself, not just the reference table, must lie
        // inside the chunk.
        InChunk(at, bgnd::kEntrySize);
        b->name = Text(U32(at + bgnd::kName));
        b->transparent = U32(at + bgnd::kTransparent) != 0;
        b->smooth = U32(at + bgnd::kSmooth) != 0;
        b->preload = U32(at + bgnd::kPreload) != 0;
        const uint32_t page = U32(at + bgnd::kPageEntry);
        // The entry field is signed and uses -1 for "none", so an offset above INT32_MAX would
        // turn negative and be skipped by Finish as if the background had no page.
        if (page > uint32_t(INT32_MAX)) Fail("background " + b->name + " names a page entry beyond reach");
        b->entry = page == 0 ? -1 : int32_t(page);
    }

    void ReadScript(size_t at, Script* s)
    {
        s->name = Text(U32(at + scpt::kName));
        s->codeIndex = I32(at + scpt::kCodeIndex);
    }

    // The code index of an action list's first action; -1 when it has none.
    int32_t ActionListCode(size_t list)
    {
        uint32_t n = Count(list, 4);
        if (n == 0) return -1;
        // Only the first action is followed; further ones are counted but not looked at. The
        // length passed to Ref reaches just past the code index, the last word needed.
        size_t action = Ref(list + 4, action::kCodeIndex + 4);
        return I32(action + action::kCodeIndex);
    }

    void ReadTimeline(size_t at, Timeline* t)
    {
        t->name = Text(U32(at + tmln::kName));
        uint32_t n = Count(at + tmln::kMomentCount, tmln::kMomentSize);
        for (uint32_t i = 0; i < n; ++i) {
            size_t m = at + tmln::kMoments + i * tmln::kMomentSize;
            // A moment is a step and a reference to an action list; what is kept of the list is
            // the code index of its first action, or -1 for an empty list.
            t->moments.push_back({I32(m + tmln::kMomentStep), ActionListCode(Ref(m + tmln::kMomentEvent, 4))});
        }
    }

    void ReadObject(size_t at, Object* o)
    {
        const int v = out_->content.header.formatVersion;
        // The object offsets are given in words, so they are multiplied by 4 here and nowhere else
        // in this method.
        auto word = [&](size_t w) { return at + 4 * w; };
        o->name = Text(U32(word(objt::kName)));
        o->sprite = I32(word(objt::kSprite));
        o->visible = I32(word(objt::kVisible)) != 0;
        o->solid = I32(word(objt::kSolid)) != 0;
        o->depth = I32(word(objt::kDepth));
        o->persistent = I32(word(objt::kPersistent)) != 0;
        o->parent = I32(word(objt::kParent));
        o->mask = I32(word(objt::kMask));
        // A cursor: it starts at the version-dependent place of the vertices and ends up at the
        // event table. Below version 6 no vertices are read and the event table is taken from this
        // place directly.
        size_t next = word(objt::VerticesWord(v));
        if (v >= 6) {
            o->usesPhysics = I32(word(objt::kUsesPhysics)) != 0;
            o->sensor = I32(word(objt::kSensor)) != 0;
            o->shape = I32(word(objt::kShape));
            o->density = F32(word(objt::kDensity));
            o->restitution = F32(word(objt::kRestitution));
            o->group = I32(word(objt::kGroup));
            o->linearDamping = F32(word(objt::kLinearDamping));
            o->angularDamping = F32(word(objt::kAngularDamping));
            uint32_t n = U32(word(objt::kVertexCount));
            if (v >= 9) {
                o->friction = F32(word(objt::kFriction));
                o->awake = I32(word(objt::kAwake)) != 0;
                o->kinematic = I32(word(objt::kKinematic)) != 0;
            }
            // The vertex count is not followed directly by the vertices, so Count, which assumes
            // that, cannot be used; the check and the charge are made separately.
            if (!r_.Contains(next, size_t(n) * objt::kVertexSize))
                Fail("vertex count " + std::to_string(n) + " runs past the end of the file");
            Spend(n);
            for (uint32_t i = 0; i < n; ++i, next += objt::kVertexSize)
                o->vertices.push_back({F32(next), F32(next + 4)});
        }
        // Two levels of lists: the outer one is indexed by event type, where 0 means no events of
        // that type, and each inner one holds references to events. Types beyond kEventTypeCount
        // are ignored without an error.
        uint32_t kinds = Count(next, 4);
        for (uint32_t t = 0; t < kinds && t < uint32_t(objt::kEventTypeCount); ++t) {
            uint32_t list = U32(next + 4 + 4 * t);
            if (list == 0) continue;
            uint32_t n = Count(list, 4);
            for (uint32_t i = 0; i < n; ++i) {
                size_t e = Ref(list + 4 + 4 * i, objt::kEventActions);
                int32_t number = I32(e + objt::kEventSubNumber);
                // The event's action count and the references after it have the shape
                // ActionListCode expects, so the address of the count is passed as the list.
                int32_t code =
                    U32(e + objt::kEventActionCount) == 0 ? -1 : ActionListCode(e + objt::kEventActionCount);
                o->events.push_back({int32_t(t), number, code});
            }
        }
    }

    // Takes the list's offset itself, with 0 meaning an empty list. Unlike ReadList it leaves no
    // empty slots: each reference must point at entrySize bytes inside the file. For records with
    // a variable tail that size covers the fixed part, and reads of the tail are checked one by
    // one.
    template <typename T, typename F>
    void ReadEntries(size_t listRef, size_t entrySize, std::vector<T>* out, F read)
    {
        out->clear();
        if (listRef == 0) return;
        uint32_t n = Count(listRef, 4);
        for (uint32_t i = 0; i < n; ++i) {
            T item;
            read(Ref(listRef + 4 + 4 * i, entrySize), &item);
            out->push_back(item);
        }
    }

    void ReadRoom(size_t at, Room* r)
    {
        const int v = out_->content.header.formatVersion;
        if (!r_.Contains(at, room::kRecordSize)) Fail("room record runs past the end of the file");
        r->name = Text(U32(at + room::kName));
        r->caption = Text(U32(at + room::kCaption));
        r->width = I32(at + room::kWidth);
        r->height = I32(at + room::kHeight);
        r->speed = I32(at + room::kSpeed);
        r->persistent = I32(at + room::kPersistent) != 0;
        r->colour = U32(at + room::kColour);
        r->showColour = I32(at + room::kShowColour) != 0;
        r->creationCode = I32(at + room::kCreationCode);
        r->flags = U32(at + room::kFlags);
        ReadEntries(U32(at + room::kBackgrounds), room::kBackgroundWords * 4, &r->backgrounds,
                    [this](size_t e, RoomBackground* b) {
                        // The array lists the fields in file order, and word i goes to f[i].
                        // Reordering it changes what is read, whatever the order in the struct;
                        // the same holds for the views and tiles below.
                        int32_t* f[] = {&b->visible, &b->foreground, &b->background, &b->x,      &b->y,
                                        &b->tileX,   &b->tileY,      &b->speedX,     &b->speedY, &b->stretch};
                        for (size_t i = 0; i < std::size(f); ++i) *f[i] = I32(e + 4 * i);
                    });
        ReadEntries(U32(at + room::kViews), room::kViewWords * 4, &r->views, [this](size_t e, RoomView* w) {
            int32_t* f[] = {&w->visible, &w->viewX,  &w->viewY,     &w->viewWidth,  &w->viewHeight,
                            &w->portX,   &w->portY,  &w->portWidth, &w->portHeight, &w->borderX,
                            &w->borderY, &w->speedX, &w->speedY,    &w->object};
            for (size_t i = 0; i < std::size(f); ++i) *f[i] = I32(e + 4 * i);
        });
        ReadEntries(U32(at + room::kInstances), room::instance::kSize, &r->instances,
                    [this](size_t e, RoomInstance* n) {
                        using namespace room::instance;
                        n->x = I32(e + kX);
                        n->y = I32(e + kY);
                        n->object = I32(e + kObject);
                        n->id = I32(e + kId);
                        n->creationCode = I32(e + kCreationCode);
                        n->scaleX = F32(e + kScaleX);
                        n->scaleY = F32(e + kScaleY);
                        n->colour = U32(e + kColour);
                        n->rotation = F32(e + kRotation);
                        n->preCreationCode = I32(e + kPreCreationCode);
                    });
        ReadEntries(U32(at + room::kTiles), room::kTileSize, &r->tiles, [this](size_t e, RoomTile* t) {
            int32_t* f[] = {&t->x,     &t->y,      &t->background, &t->left, &t->top,
                            &t->width, &t->height, &t->depth,      &t->id};
            for (size_t i = 0; i < std::size(f); ++i) *f[i] = I32(e + 4 * i);
            // The nine integers above fill bytes 0 to 35, so the scales and the colour continue at
            // 36, 40 and 44 of a 48-byte record.
            t->scaleX = F32(e + 36);
            t->scaleY = F32(e + 40);
            t->colour = U32(e + 44);
        });
        // Older records have no physics fields to read, so the values of the fresh Room remain.
        if (v >= 6) {
            r->physicsWorld = I32(at + room::kPhysicsWorld) != 0;
            r->physicsTop = I32(at + room::kPhysicsTop);
            r->physicsLeft = I32(at + room::kPhysicsLeft);
            r->physicsRight = I32(at + room::kPhysicsRight);
            r->physicsBottom = I32(at + room::kPhysicsBottom);
            r->gravityX = F32(at + room::kGravityX);
            r->gravityY = F32(at + room::kGravityY);
            r->pixelsToMetres = F32(at + room::kPixelsToMetres);
        }
        // The layer list is looked up only when the room's flags announce that format; otherwise
        // the room has no layers and the word is not touched.
        if (room::LayerFormat(r->flags) >= 2)
            ReadEntries(U32(at + room::kLayerList), 36, &r->layers,
                        [this](size_t e, RoomLayer* l) { ReadRoomLayer(e, l); });
    }

    // For names that may be absent: a zero reference gives an empty string instead of being passed
    // on to Text as an offset.
    std::string NameAt(size_t at) const
    {
        const uint32_t ref = U32(at);
        return ref ? Text(ref) : std::string();
    }

    void ReadRoomLayer(size_t e, RoomLayer* l)
    {
        l->name = NameAt(e);
        l->id = I32(e + 4);
        l->type = I32(e + 8);
        l->depth = I32(e + 12);
        l->x = F32(e + 16);
        l->y = F32(e + 20);
        l->speedX = F32(e + 24);
        l->speedY = F32(e + 28);
        l->visible = U32(e + 32) != 0;
        // The nine common words end here; what follows depends on the layer type. A type without a
        // case keeps its common fields and raises no error.
        const size_t p = e + 36;
        switch (l->type) {
        case 1:
            l->backgroundVisible = U32(p) != 0;
            l->foreground = U32(p + 4) != 0;
            l->sprite = I32(p + 8);
            l->tileX = U32(p + 12) != 0;
            l->tileY = U32(p + 16) != 0;
            l->stretch = U32(p + 20) != 0;
            l->colour = U32(p + 24);
            l->frame = F32(p + 28);
            l->speed = F32(p + 32);
            l->speedType = I32(p + 36);
            break;
        case 2: {
            const uint32_t n = Count(p, 4);
            // Just the ids are stored with the layer; the full instance records come from the
            // room's own instance list.
            for (uint32_t i = 0; i < n; ++i) l->instanceIds.push_back(I32(p + 4 + 4 * i));
            break;
        }
        case 3:
            // This tail is two list references, tiles first and then sprites, and either may be 0
            // for an empty list. The tile record has the same 48-byte form as in ReadRoom.
            ReadEntries(U32(p), room::kTileSize, &l->tiles, [this](size_t t, RoomTile* tile) {
                int32_t* f[] = {&tile->x,     &tile->y,      &tile->background, &tile->left, &tile->top,
                                &tile->width, &tile->height, &tile->depth,      &tile->id};
                for (size_t i = 0; i < std::size(f); ++i) *f[i] = I32(t + 4 * i);
                tile->scaleX = F32(t + 36);
                tile->scaleY = F32(t + 40);
                tile->colour = U32(t + 44);
            });
            ReadEntries(U32(p + 4), 44, &l->sprites, [this](size_t s, RoomLayerSprite* sprite) {
                sprite->name = NameAt(s);
                sprite->sprite = I32(s + 4);
                sprite->x = I32(s + 8);
                sprite->y = I32(s + 12);
                sprite->scaleX = F32(s + 16);
                sprite->scaleY = F32(s + 20);
                sprite->colour = U32(s + 24);
                sprite->speed = F32(s + 28);
                sprite->speedType = I32(s + 32);
                sprite->frame = F32(s + 36);
                sprite->rotation = F32(s + 40);
            });
            break;
        case 4: {
            l->tileset = I32(p);
            l->cellsWide = I32(p + 4);
            l->cellsHigh = I32(p + 8);
            // Multiplied in 64 bits, since 70000 by 70000 cells already exceeds 32. A negative
            // size is rejected in the next test before the product is used. A layer of 100 by 50
            // needs 5000 cells, 20000 bytes from p + 12.
            const uint64_t cells = uint64_t(uint32_t(l->cellsWide)) * uint64_t(uint32_t(l->cellsHigh));
            if (l->cellsWide < 0 || l->cellsHigh < 0 || !r_.Contains(p + 12, size_t(cells) * 4))
                Fail("tile layer cells run past the end of the file");
            for (uint64_t i = 0; i < cells; ++i) l->cells.push_back(U32(p + 12 + 4 * size_t(i)));
            break;
        }
        default:
            break;
        }
    }

    void ReadPageEntries(TexturePages* p)
    {
        InChunk(chunk_.body, 4);
        const uint32_t n = Count(chunk_.body, 4);
        InChunk(chunk_.body + 4, size_t(n) * 4);
        p->entries.clear();
        // Cleared and filled together with the entries: entryAt_[i] is the file offset of
        // entries[i], and the index lookups in Finish and ReadEmbedded depend on the two staying
        // parallel.
        entryAt_.clear();
        for (uint32_t i = 0; i < n; ++i) {
            const size_t at = Ref(chunk_.body + 4 + 4 * i, 22);
            int16_t f[11];
            // A record is eleven 16-bit fields, the 22 bytes checked above, stored in file order.
            for (int k = 0; k < 11; ++k) f[k] = int16_t(U32Bytes(at + 2 * k, 2));
            p->entries.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]});
            entryAt_.push_back(uint32_t(at));
        }
    }

    void ReadPages(TexturePages* p)
    {
        InChunk(chunk_.body, 4);
        const uint32_t n = Count(chunk_.body, 4);
        InChunk(chunk_.body + 4, size_t(n) * 4);
        p->pngs.clear();
        const size_t end = chunk_.body + chunk_.length;
        for (uint32_t i = 0; i < n; ++i) {
            const size_t record = Ref(chunk_.body + 4 + 4 * i, 8);
            const size_t image = U32(record + 4);
            // Also guards the subtraction end - image in the next step, which would wrap for an
            // image beyond the chunk.
            if (image < chunk_.body || image >= end) Fail("page " + std::to_string(i) + " lies outside the chunk");
            // No length is read from the record, so it is found from the PNG data itself, with the
            // chunk's end as the limit. A result of 0 is treated as an incomplete image.
            const size_t length = PngLength(r_.Data() + image, end - image);
            if (length == 0) Fail("page " + std::to_string(i) + " is not a whole PNG file");
            p->pngs.emplace_back(r_.Data() + image, r_.Data() + image + length);
        }
    }

public:
    // Frame offsets become page-entry indices once TPAG is read.
    void Finish()
    {
        for (auto& s : out_->content.sprites) {
            if (!s) continue;
            for (uint32_t& f : s->frames) {
                auto it = std::find(entryAt_.begin(), entryAt_.end(), f);
                if (it == entryAt_.end()) {
                    // The frame keeps its raw offset in this case; the added error makes
                    // ReadDataFile return false, which is the sign not to use the value as an
                    // index.
                    out_->errors.push_back("SPRT: a frame of sprite " + s->name + " is no texture-page entry");
                    continue;
                }
                f = uint32_t(it - entryAt_.begin());
            }
        }
        for (auto& f : out_->content.fonts) {
            if (!f) continue;
            auto it = std::find(entryAt_.begin(), entryAt_.end(), f->entry);
            if (it == entryAt_.end()) {
                out_->errors.push_back("FONT: the page entry of font " + f->name + " is no texture-page entry");
                continue;
            }
            f->entry = uint32_t(it - entryAt_.begin());
        }
        for (auto& b : out_->content.backgrounds) {
            // -1 means the background has no page and is not an error. Fonts have no such value,
            // so a font must always match an entry.
            if (!b || b->entry < 0) continue;
            auto it = std::find(entryAt_.begin(), entryAt_.end(), uint32_t(b->entry));
            if (it == entryAt_.end()) {
                out_->errors.push_back("BGND: background " + b->name + " names no texture-page entry");
                b->entry = -1;
                continue;
            }
            b->entry = int32_t(it - entryAt_.begin());
        }
    }

private:
    // Resolves its offsets at once instead of leaving them to Finish, so the TPAG chunk must come
    // before this one in the file; with entryAt_ still empty the first name fails.
    void ReadEmbedded(TexturePages* p)
    {
        InChunk(chunk_.body, 8);
        if (U32(chunk_.body) != 1) Fail("version " + std::to_string(U32(chunk_.body)) + " is not 1");
        const uint32_t n = Count(chunk_.body + 4, 8);
        InChunk(chunk_.body + 8, size_t(n) * 8);
        p->embedded.clear();
        for (uint32_t i = 0; i < n; ++i) {
            // Records of two words start after the version and the count: record i has its name
            // reference at 8 + 8 * i and its page-entry offset 4 bytes later.
            const std::string name = Text(U32(chunk_.body + 8 + 8 * i));
            const uint32_t entry = U32(chunk_.body + 12 + 8 * i);
            auto it = std::find(entryAt_.begin(), entryAt_.end(), entry);
            if (it == entryAt_.end()) Fail("named image " + name + " is no texture-page entry");
            p->embedded.push_back({name, uint32_t(it - entryAt_.begin())});
        }
    }

    // A little-endian field of 1 to 4 bytes.
    uint32_t U32Bytes(size_t at, size_t bytes) const
    {
        if (!r_.Contains(at, bytes)) Fail("read at " + Hex(at) + " runs past the end of the file");
        uint32_t v = 0;
        // The byte is cast before the shift, as it would otherwise be promoted to a signed int and
        // lose its meaning at the top byte. Bytes 34 12 give 0x1234.
        for (size_t k = 0; k < bytes; ++k) v |= uint32_t(r_.Data()[at + k]) << (8 * k);
        return v;
    }

    void ReadStrings()
    {
        const size_t b = chunk_.body;
        InChunk(b, 4);
        uint32_t n = U32(b);
        InChunk(b + 4, size_t(n) * 4);
        Spend(n);
        out_->strings.clear();
        for (uint32_t i = 0; i < n; ++i) {
            // The reference points at the length word, and the text starts right after it.
            size_t at = Ref(b + 4 + 4 * i, strg::kLengthSize);
            uint32_t length = U32(at);
            std::string text = Text(uint32_t(at + strg::kLengthSize));
            // The text is read up to its terminator and then compared with the stored length, so
            // the two must agree: a length of 5 with a terminator after 3 characters is refused.
            if (text.size() != length)
                Fail("string " + std::to_string(i) + " has length " + std::to_string(length) +
                     " but its text ends after " + std::to_string(text.size()) + " bytes");
            out_->strings.push_back(std::move(text));
        }
    }

    const Reader& r_;
    DecodedFile* out_;
    // What is left for the whole file; it is not reset between chunks.
    size_t budget_;
    // The chunk being read, replaced on each call of Chunk. The type is qualified for the same
    // reason as there.
    datafile::Chunk chunk_{};
    std::vector<uint32_t> entryAt_;  // where each texture-page entry lies
};

}  // namespace

bool ReadDataFile(const uint8_t* data, size_t size, DecodedFile* out)
{
    *out = DecodedFile{};
    Reader r(data, size);
    std::string error;
    // A failure here does not end the decoding: chunks that are in the list are still read below.
    bool framed = ListChunks(r, &out->chunks, &error);
    if (!framed) out->errors.push_back("FORM: " + error);
    // The header decides the layouts of the other chunks: read it first.
    FileReader reader(r, out);
    auto gen8 =
        std::find_if(out->chunks.begin(), out->chunks.end(), [](const Chunk& c) { return c.tag == kTagGEN8; });
    // An audio group file is a FORM of one AUDO chunk and has no header.
    const bool groupFile = out->chunks.size() == 1 && out->chunks[0].tag == kTagAUDO;
    if (gen8 == out->chunks.end()) {
        // Reported only if the framing was sound, as a header may be absent from the list merely
        // because listing stopped early.
        if (framed && !groupFile) out->errors.push_back("GEN8: the file has no header");
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (const Chunk& c : out->chunks) {
            // Pass 0 takes the header and pass 1 the rest: a TPAG chunk gives false != true in
            // pass 0 and is skipped, then false != false in pass 1 and is read. Each chunk is read
            // exactly once, wherever the header lies.
            if ((c.tag == kTagGEN8) != (pass == 0)) continue;
            try {
                reader.Chunk(c);
            } catch (const DecodeError& e) {
                // What the chunk had stored before the failure stays in the output, so content
                // with errors may be partly filled.
                out->errors.push_back(TagText(c.tag) + ": " + e.message);
            }
        }
    }
    reader.Finish();
    for (const Chunk& c : out->chunks) {
        uint32_t word = 0;
        // One word per chunk, in the same order as out->chunks; a chunk shorter than 4 bytes gets
        // 0 so that the two lists stay the same length.
        out->leadingWords.push_back(c.length >= 4 && r.U32(c.body, &word) ? word : 0);
    }
    return out->errors.empty();
}

}  // namespace datafile
