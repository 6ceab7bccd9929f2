// Draws the frames of a picture with Cairo (text through FreeType) and
// encodes them as PNG. Nothing reads the clock; the only randomness is a
// generator seeded from the picture's name, so a picture is always drawn the
// same.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/pictures/picture_list.h"

namespace pictures {

// Font faces by file name from one folder, opened once.
class Faces {
public:
    explicit Faces(std::string folder);
    ~Faces();
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    // Null with a message when the face cannot be opened.
    void* Get(const std::string& file, std::string* error);

private:
    std::string folder_;
    void* library_ = nullptr;
    std::map<std::string, void*> faces_;
};

// The face that numbers on icons are set in.
inline constexpr char kSymbolFace[] = "DejaVuSans-Bold.ttf";

// Frame `frame` of the picture as PNG bytes; false with a message.
bool PaintFrame(const Picture& picture, int frame, Faces* faces, std::vector<uint8_t>* png, std::string* error);

// Every frame of every picture laid out in rows on one sheet, for review; the
// large ones shrunk and the small ones doubled. False with a message.
bool ContactSheet(const std::vector<Picture>& pictures, Faces* faces, std::vector<uint8_t>* png, std::string* error);

}  // namespace pictures
