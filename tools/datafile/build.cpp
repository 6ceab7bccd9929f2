/*
 * Turns a game manifest and the files it names into a data file and its companions, such as audio
 * groups, a code table and a names header. Build reads the manifest into a Game, lets each loading
 * step fill in its part, serialises the result and collects every output as a path with its bytes.
 * Publish then writes them as one set at the very end, so an earlier failure leaves the old
 * outputs alone. Each step reports failure by returning false with a message in error, and the
 * first failure ends the build.
 */
#include "tools/datafile/build.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tools/datafile/codegen.h"
#include "tools/datafile/manifest.h"
#include "tools/datafile/manifest_base.h"
#include "tools/datafile/manifest_folder.h"
#include "tools/datafile/sound_files.h"
#include "tools/datafile/texture_pages.h"
#include "tools/datafile/writer.h"

namespace datafile {

namespace {

// A complete file under a temporary name beside its target.
struct Staged {
    std::string temp;
    std::string target;
};

// Writes the bytes to a new temporary file and names it in out. On success the caller owns that
// file and has to rename or unlink it; once the file exists, the failure paths unlink it here.
bool Stage(const std::string& path, const std::string& bytes, Staged* out, std::string* error)
{
    // The temporary file lies in the target's folder because rename cannot move between file
    // systems. mkstemp replaces the six X in place, so it needs a writable buffer that ends in a
    // zero.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    out->temp = name.data();
    out->target = path;
    size_t done = 0;
    // write may take fewer bytes than it was given, so the loop goes on from where it stopped. A
    // call interrupted by a signal is repeated, while a result of 0 counts as a failure, since
    // repeating it could go on for ever.
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = path + ": cannot be written: " + std::strerror(errno);
            close(fd);
            unlink(out->temp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // mkstemp makes the file private; outputs are ordinary build files.
    if (fchmod(fd, 0644) != 0 || close(fd) != 0) {
        *error = path + ": cannot be written: " + std::strerror(errno);
        // A failing close can mean that earlier writes were lost, so the file is given up although
        // each write succeeded.
        unlink(out->temp.c_str());
        return false;
    }
    return true;
}

// Tells whether the file already holds exactly these bytes. A file that is missing or cannot be
// read counts as different.
bool SameContent(const std::string& path, const std::string& bytes)
{
    // Opening at the end makes tellg give the size, so a file of another length is ruled out
    // without being read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() != std::streamoff(bytes.size())) return false;
    in.seekg(0);
    std::string old(bytes.size(), '\0');
    return in.read(old.data(), std::streamsize(old.size())) && old == bytes;
}

// Replaces a set of files together: all are staged first, then moved into place, and a failed move
// undoes the earlier ones. The list is taken by value because unchanged files are dropped from it;
// if none remain, nothing is written.
bool Publish(std::vector<std::pair<std::string, std::string>> files, std::string* error)
{
    // A file that would not change keeps its time, so that what was built
    // from it is not built again.
    std::erase_if(files, [](const auto& file) { return SameContent(file.first, file.second); });
    std::vector<Staged> staged;
    for (const auto& [path, bytes] : files) {
        Staged s;
        if (!Stage(path, bytes, &s, error)) {
            // Stage has cleaned up after the file that failed, so the ones staged before it are
            // what is left to remove.
            for (const Staged& done : staged) unlink(done.temp.c_str());
            return false;
        }
        staged.push_back(s);
    }
    auto discard = [&](size_t from) {
        for (size_t j = from; j < staged.size(); ++j) unlink(staged[j].temp.c_str());
    };
    // A target no file can replace fails the build before anything moves.
    for (const Staged& s : staged) {
        // Without this check the move below would set a folder aside as if it were an old file.
        // lstat looks at a link itself, so a link to a folder is not refused and gets replaced.
        struct stat st;
        if (lstat(s.target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            *error = s.target + ": cannot be written: it is a folder";
            discard(0);
            return false;
        }
    }
    // Each old file steps aside until every new one is in place, so a failed
    // rename puts all of them back.
    std::vector<std::string> kept(staged.size());
    // Undoes the first count moves. An old file is put back over the new one; where none was set
    // aside, the new file is removed.
    auto restore = [&](size_t count) {
        // Goes backwards so that a path listed twice ends up right: its second move set aside the
        // first new file, and the original must come back last. The test before the decrement lets
        // the unsigned index reach 0 without wrapping.
        for (size_t j = count; j-- > 0;) {
            if (!kept[j].empty()) rename(kept[j].c_str(), staged[j].target.c_str());
            else unlink(staged[j].target.c_str());
        }
    };
    for (size_t i = 0; i < staged.size(); ++i) {
        const std::string old = staged[i].temp + ".old";
        // With no old file this rename fails and kept[i] stays empty, which is how restore knows
        // that there is nothing to put back.
        if (rename(staged[i].target.c_str(), old.c_str()) == 0) kept[i] = old;
        if (rename(staged[i].temp.c_str(), staged[i].target.c_str()) != 0) {
            *error = staged[i].target + ": cannot be written: " + std::strerror(errno);
            // File i is halfway, with its old file aside and its new one not in place, so it is
            // handled here; restore(i) covers the files before it and discard(i) the temporary
            // files from it onwards.
            if (!kept[i].empty()) rename(kept[i].c_str(), staged[i].target.c_str());
            restore(i);
            discard(i);
            return false;
        }
    }
    // From here on there is no way back, so the old files go only after the last new one is in
    // place.
    for (const std::string& old : kept)
        if (!old.empty()) unlink(old.c_str());
    return true;
}

// Reads a file whole and unchanged. An absolute file name replaces the folder when the two are
// joined.
bool ReadText(const std::string& folder, const std::string& file, std::string* out, std::string* error)
{
    const std::filesystem::path path = std::filesystem::path(folder) / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Assembles every code entry in code-index order; files lie beside the manifest.
bool AssembleGame(Game* game, const std::string& folder, std::string* error)
{
    Bytecode program;
    program.oldLayout = game->bytecodeSpec.oldLayout;
    BytecodeNames names;
    const CodeTableContent& code = game->code;
    // Globals and instance variables share one numbering: the slot index is the number in
    // whichever map the name goes to. With a global in slot 0 and an instance variable in slot 1,
    // both counts below are 2.
    for (size_t slot = 0; slot < code.slotNames.size(); ++slot)
        (code.globalSlots[slot] ? names.globals : names.instances).emplace(code.slotNames[slot], int32_t(slot));
    program.globalCount = program.instanceCount = uint32_t(code.slotNames.size());
    BytecodeAssembler assembler(&program, names);
    for (const CodeFunction& f : code.entries) {
        // A copy, since the text may be replaced by a file's content below while the game keeps
        // what the manifest said. The lookup needs an entry for each function name.
        BytecodeSource s = game->bytecodeSpec.code.at(f.name);
        if (!s.file.empty() && !ReadText(folder, s.file, &s.text, error)) return false;
        if (!s.sourceFile.empty()) {
            // Created before reading, so an empty source file still counts as a source, unlike an
            // entry that names none.
            s.source.emplace();
            if (!ReadText(folder, s.sourceFile, &*s.source, error)) return false;
        }
        if (!assembler.Add(f.name, s.text, s.source, error)) return false;
    }
    assembler.Finish();
    // The game receives the program only after every entry was assembled and Finish has run. The
    // assembler was given a pointer to program, so it must not be used after this move.
    game->data.bytecode = std::move(program);
    return true;
}

}  // namespace

// Goes through Publish with a single file, so a file that already has this content is left
// untouched.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error)
{
    return Publish({{path, bytes}}, error);
}

// Fills in the shader texts. Entry i of shaderFiles belongs to shader i, so the shader list must
// be at least as long.
bool LoadShaderFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error)
{
    for (size_t i = 0; i < game->shaderFiles.size(); ++i) {
        const ShaderFiles& f = game->shaderFiles[i];
        // Shaders that name no vertex file keep the text they have, and empty slots in the shader
        // list are passed over.
        if (f.vertex.empty() || !game->data.shaders[i]) continue;
        for (const auto& [file, text] : {std::pair{&f.vertex, &game->data.shaders[i]->vertex},
                                         {&f.fragment, &game->data.shaders[i]->fragment}}) {
            const std::string path = (std::filesystem::path(folder) / *file).string();
            std::ifstream in(path, std::ios::binary);
            std::ostringstream content;
            // Copying from the buffer does not mark the input stream as failed when there is
            // nothing to copy, so an empty file is tested for separately. A zero byte is refused
            // too, as it has no place in a text.
            content << in.rdbuf();
            if (!in || content.str().empty() || content.str().find('\0') != std::string::npos) {
                *error = manifest + ": shader " + game->data.shaders[i]->name + ": cannot read a text from " + path;
                return false;
            }
            *text = content.str();
        }
    }
    return true;
}

// Stores each named vector file in its sprite byte for byte. Sprites and wishes are matched by
// index up to the end of the shorter list. A missing file, an empty one or one of, say, 10 bytes,
// which leaves 2 over, ends the build.
bool LoadVectorSpriteFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error)
{
    for (size_t i = 0; i < game->data.sprites.size() && i < game->spriteWishes.size(); ++i) {
        auto& sprite = game->data.sprites[i];
        const std::string& file = game->spriteWishes[i].vectorFile;
        if (!sprite || file.empty()) continue;
        const std::string path = (std::filesystem::path(folder) / file).string();
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const std::string bytes = content.str();
        // The block is read back to the next entry, so it must end on a word.
        if (!in || bytes.empty() || bytes.size() % 4 != 0) {
            *error = manifest + ": sprite " + sprite->name + ": no vector data of whole words in " + path;
            return false;
        }
        sprite->vectorData.assign(bytes.begin(), bytes.end());
    }
    return true;
}

namespace {

// Unlike the shader and vector loaders it accepts an empty file. If the file cannot be opened, out
// keeps its old content.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    out->assign(bytes.begin(), bytes.end());
    return true;
}

// Width and height from a PNG's header chunk, which always comes first.
bool PngSize(const std::vector<uint8_t>& png, int32_t* width, int32_t* height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk name,
    // then width and height with 4 each. With fewer the reads below would run off the end.
    if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin()) ||
        std::string(png.begin() + 12, png.begin() + 16) != "IHDR")
        return false;
    // PNG stores numbers with the highest byte first, so 0, 0, 1, 0 gives 256. Each byte is
    // widened to unsigned before the shift, so a high top byte does not shift into the sign of an
    // int.
    auto be = [&](size_t at) {
        return int32_t(uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 |
                       uint32_t(png[at + 3]));
    };
    *width = be(16);
    *height = be(20);
    // A stored value above the signed 32-bit range turns negative in the conversion and is refused
    // along with zero.
    return *width > 0 && *height > 0;
}

}  // namespace

// Fills sprites of kind 2 from their three files. The JSON and the atlas are stored as read, while
// the texture must begin like a PNG because the sprite's texture size is taken from its header.
bool LoadSkeletonSpriteFiles(Game* game, const std::string& folder, const std::string& manifest, std::string* error)
{
    for (size_t i = 0; i < game->data.sprites.size() && i < game->spriteWishes.size(); ++i) {
        auto& sprite = game->data.sprites[i];
        const SpriteWish& wish = game->spriteWishes[i];
        if (!sprite || sprite->kind != 2) continue;
        // Pairs each file name with the field that receives its bytes, so the three share one loop
        // and one message.
        const std::pair<const std::string*, std::vector<uint8_t>*> files[] = {
            {&wish.skeletonJson, &sprite->skeletonJson},
            {&wish.skeletonAtlas, &sprite->skeletonAtlas},
            {&wish.skeletonTexture, &sprite->skeletonTexture}};
        for (const auto& [file, bytes] : files) {
            const std::string path = (std::filesystem::path(folder) / *file).string();
            if (!ReadWhole(path, bytes)) {
                *error = manifest + ": sprite " + sprite->name + ": cannot read " + path;
                return false;
            }
        }
        if (!PngSize(sprite->skeletonTexture, &sprite->skeletonTextureWidth, &sprite->skeletonTextureHeight)) {
            *error = manifest + ": sprite " + sprite->name + ": " + wish.skeletonTexture + " is not a PNG image";
            return false;
        }
    }
    return true;
}

bool Build(const BuildRequest& request, std::string* error)
{
    // Tested first, as it depends on the request alone and needs no file to be read.
    if (!request.embed.empty() && request.codeTable.empty()) {
        *error = "embedding the data file needs a code table to name it";
        return false;
    }
    Game game;
    // Stays empty unless the request names a base; the names header is the one output that uses
    // it.
    Game base;
    if (!request.base.empty()) {
        // Both are merged as folders are; the base only lends its numbers.
        std::vector<std::string> paths{request.manifest};
        paths.insert(paths.end(), request.moreManifests.begin(), request.moreManifests.end());
        nlohmann::json baseRoot, root;
        // The base is needed in two forms: as JSON to rebase the new manifest on, and as a Game
        // for the names header.
        if (!MergeManifestFolder(request.base, &baseRoot, error) ||
            !ReadManifest(baseRoot, request.base.front(), &base, error))
            return false;
        if (!MergeManifestFolder(paths, &root, error)) return false;
        // Must come before root is read into the game, which would otherwise be built with numbers
        // not adjusted to the base.
        if (!RebaseManifest(baseRoot, &root, error)) {
            *error = request.manifest + ": on " + request.base.front() + ": " + *error;
            return false;
        }
        if (!ReadManifest(root, request.manifest, &game, error)) return false;
    } else if (request.moreManifests.empty() ? !LoadManifest(request.manifest, &game, error)
                                             : !LoadManifests(request.manifest, request.moreManifests, &game, error)) {
        return false;
    }
    // Images and sounds are found beside the manifest unless other folders
    // are named.
    const std::filesystem::path manifestPath(request.manifest);
    // A manifest that is a folder is its own place, a file's is its parent. For proj/game.json
    // this is proj; a bare game.json gives an empty path, so files are then found from the current
    // folder.
    const std::string manifestDir =
        (std::filesystem::is_directory(manifestPath) ? manifestPath : manifestPath.parent_path()).string();
    const std::string imageDir = request.imageDir.empty() ? manifestDir : request.imageDir;
    std::vector<RgbaImage> images, fontImages;
    // The order is fixed by what each step hands on: packing takes the font images, and the
    // sprites are built from the images that packing returns.
    if (!BuildFonts(&game, manifestDir, uint32_t(game.pageSpec.images.size()), &fontImages, error) ||
        !PackTexturePages(game.pageSpec, imageDir, &game.data.pages, error, &images, fontImages) ||
        !BuildSprites(&game, images, error)) {
        *error = request.manifest + ": " + *error;
        return false;
    }
    const std::string soundFolder = request.soundFolder.empty() ? manifestDir : request.soundFolder;
    if (!LoadSoundFiles(&game, soundFolder, request.manifest, error)) return false;
    if (!LoadShaderFiles(&game, manifestDir, request.manifest, error)) return false;
    if (!LoadVectorSpriteFiles(&game, manifestDir, request.manifest, error)) return false;
    if (!LoadSkeletonSpriteFiles(&game, manifestDir, request.manifest, error)) return false;
    if (game.bytecodeSpec.present) {
        // Embedding requires a code table, so this also rules out embedding a game given as
        // bytecode.
        if (!request.codeTable.empty()) {
            *error = request.manifest + ": a game given as bytecode has no code table";
            return false;
        }
        if (!AssembleGame(&game, manifestDir, error)) {
            *error = request.manifest + ": bytecode: " + *error;
            return false;
        }
    } else if (!request.debugFile.empty()) {
        *error = request.manifest + ": a debug file needs a game given as bytecode";
        return false;
    }
    std::vector<uint8_t> bytes;
    // The writer reports bytecode it cannot write by an exception, which is turned into the usual
    // message here; other exceptions pass through.
    try {
        bytes = WriteDataFile(game.data);
    } catch (const std::invalid_argument& e) {
        *error = request.manifest + ": bytecode: " + e.what();
        return false;
    }
    if (bytes.size() > UINT32_MAX) {
        *error = request.manifest + ": the data file would exceed 4 GiB, beyond what its references reach";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> files;
    files.push_back({request.dataFile, std::string(bytes.begin(), bytes.end())});
    // The runner looks for these beside the game; their names are fixed.
    const std::filesystem::path beside = std::filesystem::path(request.dataFile).parent_path();
    // Each group becomes a file of its own in the data file's folder, so group 2 goes to
    // audiogroup2.dat.
    for (const auto& [group, waves] : game.audioFiles.groupWaves) {
        const std::vector<uint8_t> group_file = WriteAudioGroupFile(waves);
        files.push_back({(beside / ("audiogroup" + std::to_string(group) + ".dat")).string(),
                         std::string(group_file.begin(), group_file.end())});
    }
    if (!request.debugFile.empty()) {
        // The bytecode is present here: a debug file for a game without it was refused above, and
        // AssembleGame has filled it in.
        const std::vector<uint8_t> debug = WriteDebugFile(*game.data.bytecode);
        files.push_back({request.debugFile, std::string(debug.begin(), debug.end())});
    }
    for (const auto& [file, content] : game.audioFiles.streamed)
        files.push_back({(beside / file).string(), std::string(content.begin(), content.end())});
    // The generators get just the last part of the manifest path, so its folder does not enter
    // their text this way.
    std::string name = std::filesystem::path(request.manifest).filename().string();
    if (!request.codeTable.empty())
        files.push_back({request.codeTable, GenerateCodeTable(game, name, !request.embed.empty())});
    if (!request.namesHeader.empty()) {
        // With a base, this header is handed on to GenerateNamesHeaderOnBase along with both
        // games, and what it holds afterwards is what gets written.
        std::string header = GenerateNamesHeader(game, name);
        if (!request.base.empty() &&
            !GenerateNamesHeaderOnBase(game, base, name, request.baseHeader, &header, error))
            return false;
        files.push_back({request.namesHeader, header});
    }
    if (!request.embed.empty()) {
        std::error_code ec;
        // A full path lets the assembly be processed from another folder. It is only a name at
        // this point, since the data file is written by Publish below.
        std::filesystem::path absolute = std::filesystem::absolute(request.dataFile, ec);
        std::string assembly;
        if (ec || !GenerateEmbedAssembly(absolute.string(), &assembly, error)) {
            // If the path could not be made absolute, the message has to be set here; otherwise
            // GenerateEmbedAssembly was the one that failed and was given error to fill.
            if (ec) *error = request.dataFile + ": " + ec.message();
            return false;
        }
        files.push_back({request.embed, assembly});
    }
    // The data file and the files generated for it go out in one call, so a failed write does not
    // leave a new code table beside an old data file.
    return Publish(std::move(files), error);
}

}  // namespace datafile
