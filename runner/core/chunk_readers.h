// The readers the chunk loop hands each chunk to: (body, length, data file).
// A false result fails the start.
#pragma once
#include <cstdint>

using ChunkReader = bool (*)(const uint8_t* body, uint32_t length, const uint8_t* data);

bool Option_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Language_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Extension_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Sound_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool AudioGroup_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Sprite_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Background_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Path_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Script_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Global_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Shader_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Font_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool TimeLine_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Object_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Room_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
bool Audio_LoadWaveChunk(const uint8_t* body, uint32_t length, const uint8_t* data);

#include <cstddef>

// Binding of the compiled game's names, before and after the chunks.
void Binding_Pass1();
void Binding_Pass2();

// The resets run before the chunks of a game are read.
void ChunkTables_Reset();

// What PrepareGame runs after the chunks; each false stops the start.
bool Extension_Prepare();
bool Code_Constant_Prepare();
bool Script_Prepare();
bool TimeLine_Prepare();
bool Object_Prepare();
bool Sound_Prepare();
