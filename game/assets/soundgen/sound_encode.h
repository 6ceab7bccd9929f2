// Writing synthesised frames as files: 8- or 16-bit PCM WAV, or Ogg Vorbis
// through libvorbisenc. Frames are floats in [-1, 1], channels interleaved.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

std::vector<uint8_t> EncodeWav(int rate, int channels, int bits, const std::vector<float>& frames);
// Exits with a message when the encoder refuses the format. The stream's
// serial number is fixed, so the same frames always give the same bytes.
std::vector<uint8_t> EncodeOgg(int rate, int channels, double quality, const std::vector<float>& frames);
// Written beside the target under a temporary name, then renamed over it.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace soundgen
