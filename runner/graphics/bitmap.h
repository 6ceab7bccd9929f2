// Bitmaps in memory: CBitmap32, the 32-bit working picture with its editing
// operations, and TBitmap, the exchange picture laid out like a BMP file
// without its "BM" signature (a 52-byte header, then rows top to bottom).
// Also the small pixel and colour helpers the renderer shares.
#pragma once
#include <cstddef>
#include <cstdint>

struct CStreamView {
    const uint8_t* data;
    size_t size;
};

// TBitmap pixel formats.
enum BitmapFormat : int {
    kBmp1 = 1,
    kBmp4 = 2,
    kBmp8 = 3,
    kBmp15 = 4,
    kBmp16 = 5,
    kBmp24 = 6,
    kBmp32 = 7,
};
int Bitmap_FormatFromBits(int bits);
int Bitmap_Stride(int format, int width);
constexpr size_t kBitmapHeaderSize = 52;

class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual bool LoadFromStream(const CStreamView& stream) = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() const = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() const = 0;
    virtual void SetFormat(int format) = 0;
    virtual int GetFormat() const = 0;
    virtual uint8_t* Lock(int row, uint8_t** rowOut, int* strideOut) = 0;
    virtual void Unlock() = 0;
    virtual void Assign(const IBitmap& other) = 0;
    virtual void FreeData() = 0;
    virtual int Reserved() const = 0;
    // Takes ownership of a BMP-like buffer (malloc'ed).
    virtual void AttachBuffer(uint8_t* buffer, size_t size) = 0;
    virtual const uint8_t* Data(size_t* size) const = 0;
};

class TBitmap final : public IBitmap {
public:
    ~TBitmap() override;
    // Reads a BMP file: false, with no data, for anything but an uncompressed
    // BMP whose rows and palette lie inside the bytes.
    bool LoadFromStream(const CStreamView& stream) override;
    void SetWidth(int width) override;
    int GetWidth() const override { return width; }
    void SetHeight(int height) override;
    int GetHeight() const override { return height; }
    void SetFormat(int format) override;
    int GetFormat() const override { return format; }
    uint8_t* Lock(int row, uint8_t** rowOut, int* strideOut) override;
    void Unlock() override {}
    void Assign(const IBitmap& other) override;
    void FreeData() override;
    int Reserved() const override { return 0; }
    void AttachBuffer(uint8_t* buffer, size_t size) override;
    const uint8_t* Data(size_t* size) const override
    {
        *size = dataSize;
        return data;
    }

    uint8_t* data = nullptr;
    uint8_t* pixels = nullptr;
    size_t dataSize = 0;
    int format = kBmp32;
    int width = 0, height = 0;
    int stride = 0;
    int changeCount = -1;

private:
    void Changed();
    bool ReadHeader();
};
TBitmap* TBitmap_Create();

class BitmapLoader {
public:
    ~BitmapLoader();
    int GetImageCount() const { return imageCount; }
    // A new TBitmap with a copy of the pixels; null for an index past the count.
    TBitmap* GetImage(int index) const;

    uint8_t* data = nullptr;
    size_t dataSize = 0;
    int imageCount = 1;
};
BitmapLoader* BitmapLoader_Create(const uint32_t* pixels, int width, int height);

class CBitmap32 {
public:
    CBitmap32() = default;
    // At least 1 x 1, filled with the script colour (0x00BBGGRR), opaque.
    CBitmap32(int width, int height, uint32_t colour);
    CBitmap32(const CBitmap32& other);
    CBitmap32& operator=(const CBitmap32& other);
    virtual ~CBitmap32();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    uint32_t* GetData() const { return pixels; }
    void Resize(int newWidth, int newHeight);
    void SetAlphaFrom(const CBitmap32& other);
    // {left, top, right, bottom} of the pixels whose alpha is not 0.
    void GetOpaqueBounds(int32_t box[4]) const;
    // A new 32-bit TBitmap whose pixel bytes are R, G, B, A.
    TBitmap* ToTBitmap() const;
    void RemoveBackground();
    void BleedTransparent();
    void SmoothEdges();

    bool valid = false;
    int width = 0, height = 0;
    int size = 0;
    uint32_t* pixels = nullptr;  // 0xAARRGGBB, rows top to bottom

    void Allocate(int w, int h);
};

// Invalid unless the rectangle lies wholly inside a valid source.
CBitmap32* CBitmap32_FromRect(const CBitmap32& source, int x, int y, int width, int height);
CBitmap32* CBitmap32_FromBitmap(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha);
CBitmap32* CBitmap32_FromBitmapOpaque(IBitmap* bitmap, bool removeBackground, bool smooth);
CBitmap32* CBitmap32_CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind);

// Pixel and colour helpers.
uint32_t Colour_SwapRedBlue(uint32_t c);
void Bitmap_SwapRedBlueInPlace(uint32_t* pixels, int width, int height);
void Bitmap_SetOpaque(uint32_t* pixels, int width, int height);
// alpha clamped to 0..1 (NaN as 0), times 255, truncated.
uint8_t Alpha_ToByte(double alpha);
// Script colour and alpha byte to a vertex colour 0xAARRGGBB.
uint32_t Colour_ToARGB(uint32_t scriptColour, uint8_t alpha);
uint32_t Colour_SetAlphaByte(uint32_t colour, uint8_t alpha);
uint32_t Colour_MergeFloat(uint32_t c1, uint32_t c2, float t);
uint32_t Colour_Lerp(uint32_t c1, uint32_t c2, double t);
