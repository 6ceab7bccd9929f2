// Builds games given as bytecode in a folder of the test's own, reads back
// what the builder wrote and, where the suite knows the bare runner, plays
// them headless.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runner/core/datafile_format.h"
#include "tools/datafile/build.h"

class BytecodeBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/bytecode_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The manifest of a game folder, its files copied beside it.
    nlohmann::json GameFrom(const char* folder)
    {
        for (const auto& f : std::filesystem::directory_iterator(folder))
            std::filesystem::copy_file(f.path(), dir_ / f.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(dir_ / "game.json");
        return nlohmann::json::parse(in);
    }

#ifdef BYTECODE_GAME  // the bytecode suite's own test game
    // The test game's manifest, its files copied beside it.
    nlohmann::json TestGame() { return GameFrom(BYTECODE_GAME); }

    // The test game for the old layout, which has no push of the 16-bit field:
    // its constants are operands.
    nlohmann::json OldTestGame()
    {
        nlohmann::json game = TestGame();
        game["bytecode"]["format_version"] = 14;
        for (const auto& f : std::filesystem::directory_iterator(dir_)) {
            if (f.path().extension() != ".asm") continue;
            std::ifstream in(f.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (size_t at; (at = text.find("push.i.i ")) != std::string::npos;) text.replace(at, 9, "push.i ");
            in.close();
            WriteText(f.path().filename().string(), text);
        }
        return game;
    }
#endif

    // A game of one object whose create event is the given text.
    static nlohmann::json OneEvent(const std::string& text)
    {
        nlohmann::json j = nlohmann::json::parse(R"({
          "header": {"game_name": "one_event"},
          "room_order": ["rm"],
          "instance_variables": [{"name": "hp", "slot": 0}],
          "globals": [{"name": "score", "slot": 1}],
          "objects": [{"index": 0, "name": "obj", "events": [{"type": "Create"}]}],
          "rooms": [{"index": 0, "name": "rm", "instances": [{"object": "obj"}]}]
        })");
        j["bytecode"]["code"]["tsl_Object_obj_Create_0"] = text;
        return j;
    }

    void WriteText(const std::string& name, const std::string& text)
    {
        std::ofstream out(dir_ / name, std::ios::binary);
        out << text;
    }

    // Builds a manifest; the data file is NAME.dat, the debug file NAME.qxdebug when wanted.
    bool Build(const nlohmann::json& manifest, const std::string& name, std::string* error, bool debug = false)
    {
        WriteText(name + ".json", manifest.dump(2));
        datafile::BuildRequest r;
        r.manifest = (dir_ / (name + ".json")).string();
        r.dataFile = Path(name + ".dat");
        if (debug) r.debugFile = Path(name + ".qxdebug");
        return datafile::Build(r, error);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    std::vector<uint8_t> Read(const std::string& name) const
    {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
};

#ifdef RUNNER  // the bare runner program, for suites that play their games
class BytecodeGame : public BytecodeBuild {
protected:
    // Plays NAME.dat with the bare runner; the exit code, and the output and
    // error streams together in *output.
    int Play(const std::string& name, std::string* output)
    {
        const std::string out = Path(name + ".out"), err = Path(name + ".err");
        // The runner appends to its output file.
        std::filesystem::remove(out);
        const std::string command = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    "XDG_DATA_HOME='" + dir_.string() + "' '" RUNNER "' -game '" + Path(name + ".dat") +
                                    "' -headless -output '" + out + "' >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        for (const std::string& file : {out, err}) {
            std::ifstream in(file);
            output->append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        for (const std::string& line : lines) {
            const size_t found = output.find(line + "\n", at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << output;
            at = found + line.size();
        }
    }
};
#endif

// Chunks by tag, and little-endian reads of a file's words.
struct FileView {
    explicit FileView(std::vector<uint8_t> b) : bytes(std::move(b))
    {
        std::vector<datafile::Chunk> list;
        std::string error;
        datafile::ListChunks(datafile::Reader(bytes.data(), bytes.size()), &list, &error);
        for (const datafile::Chunk& c : list) chunks[c.tag] = c;
    }
    uint32_t U32(size_t at) const
    {
        uint32_t v = 0;
        if (at + 4 <= bytes.size()) std::memcpy(&v, &bytes[at], 4);
        return v;
    }
    uint16_t U16(size_t at) const
    {
        uint16_t v = 0;
        if (at + 2 <= bytes.size()) std::memcpy(&v, &bytes[at], 2);
        return v;
    }
    std::string Text(uint32_t at) const { return at < bytes.size() ? reinterpret_cast<const char*>(&bytes[at]) : ""; }
    const datafile::Chunk& Chunk(const char (&tag)[5]) const { return chunks.at(datafile::Tag(tag)); }
    std::vector<uint8_t> bytes;
    std::map<uint32_t, datafile::Chunk> chunks;
};
