/*
 * Turns what the screen shows of a window into an RGB picture and, if wanted, into a PNG file.
 * CaptureImage raises and repaints the window, copies its screen rectangle into a 24-bit top-down
 * DIB section, and reorders each pixel into Image::rgb. CaptureWindow passes that Image through
 * EncodePng and writes the bytes to a file. EncodePng builds the file by hand: unfiltered scan
 * lines in a zlib stream of uncompressed blocks, with Adler32 closing the stream and Crc32 sealing
 * each chunk. CapturePath chooses the folder the files go into.
 */
#include "Capture.h"

#include "DialogDriver.h"
#include "Input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace qotest {

namespace {

// Table-driven CRC-32 as PNG chunks use it. Because the value is inverted before and after the
// loop, passing an earlier result as `crc` continues that checksum, and the default 0 starts a
// fresh one.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    // The table is built once, on the first call. Entry i is byte i run through the eight
    // bit-steps below, so the main loop handles a whole byte with one lookup.
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Adler-32 of the uncompressed data, which ends a zlib stream. Taking both sums modulo 65521 keeps
// each below 16 bits, so b packs into the high half and a into the low half. An empty input gives
// 1.
uint32_t Adler32(const uint8_t* data, size_t n)
{
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// Writes big-endian, the byte order PNG uses for lengths, sizes and checksums.
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x >> 24));
    v.push_back(static_cast<uint8_t>(x >> 16));
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

// The length field counts the data only. The CRC covers type and data but not the length, which is
// why `start` is taken after the length has been written.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data)
{
    Put32(png, static_cast<uint32_t>(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, Crc32(&png[start], png.size() - start));
}

// A PNG of the picture: scan lines without filter in stored deflate blocks.
std::vector<uint8_t> EncodePng(const Image& img)
{
    // Each scan line becomes a filter byte 0 (no filter) followed by width*3 pixel bytes. A 2x2
    // image gives 2*(1+6) = 14 raw bytes.
    const size_t row = static_cast<size_t>(img.width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * img.height);
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), img.rgb.begin() + y * row, img.rgb.begin() + (y + 1) * row);
    }
    // zlib stream of stored deflate blocks (at most 65535 bytes each).
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // The do-while makes an image with no rows still get one final block, of length 0. Each block
    // header is a final-flag byte, then the length and its one's complement, both little-endian.
    // For example, 70000 raw bytes give a block of 65535 bytes and a final block of 4465.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    Put32(z, Adler32(raw.data(), raw.size()));

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(img.width));
    Put32(ihdr, static_cast<uint32_t>(img.height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

} // namespace

// The bytes of a pixel start at (y*width + x)*3. For width 10, pixel (2,1) starts at byte 36.
COLORREF Image::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

// Leaves `out` untouched unless the copy succeeds. The copy is of screen pixels, so anything
// overlapping the window at that moment is in the picture.
bool CaptureImage(HWND hwnd, Image& out, bool clientOnly)
{
    if (!IsWindow(hwnd))
        return false;
    BringToFront(hwnd);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Gives the paint messages triggered above time to be handled before the screen is read.
    PumpFor(150);

    RECT rc;
    if (clientOnly) {
        GetClientRect(hwnd, &rc);
        // The client rectangle starts at (0,0). Mapping its two corners to screen coordinates
        // gives the place BitBlt reads from.
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    } else {
        GetWindowRect(hwnd, &rc);
    }
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0)
        return false;

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (mem && dib && bits) {
        HGDIOBJ old = SelectObject(mem, dib);
        ok = BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY) != FALSE;
        // Flushes batched GDI work so the copied pixels are in `bits` before they are read.
        GdiFlush();
        // Deselects the DIB before DeleteObject below, because a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(mem, old);
        if (ok) {
            out.width = w;
            out.height = h;
            out.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
            // DIB rows are padded to a multiple of 4 bytes. A width of 5 gives 15 bytes of pixels
            // and a stride of 16.
            const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
            const uint8_t* src = static_cast<const uint8_t*>(bits);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = src + y * stride + x * 3; // blue, green, red
                    uint8_t* d = &out.rgb[(static_cast<size_t>(y) * w + x) * 3];
                    // Reverses the three bytes into the red, green, blue order of Image::rgb.
                    d[0] = p[2];
                    d[1] = p[1];
                    d[2] = p[0];
                }
        }
    }
    if (dib)
        DeleteObject(dib);
    if (mem)
        DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

bool CaptureWindow(HWND hwnd, const char* pngPath, bool clientOnly)
{
    Image img;
    if (!CaptureImage(hwnd, img, clientOnly))
        return false;
    const std::vector<uint8_t> png = EncodePng(img);
    FILE* f = std::fopen(pngPath, "wb");
    if (!f)
        return false;
    // Returns false if capturing or opening fails. Otherwise it returns true only when every byte
    // was written and the file closed without error.
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && written;
}

std::string CapturePath(const std::string& fileName)
{
    const char* dir = std::getenv("QO_CAPTURE_DIR");
    // An empty QO_CAPTURE_DIR counts as unset, so `folder` is never empty and `back()` below is
    // valid.
    std::string folder = dir && *dir ? dir : ".";
    CreateDirectoryA(folder.c_str(), nullptr); // one level; an existing folder is fine
    char last = folder.back();
    // The separator follows the folder's style: any '/' in it selects '/', otherwise '\\' is used.
    // For example, "out/png" gives "out/png/x.png" and the default gives ".\\x.png". Nothing is
    // added when the folder already ends in a separator.
    if (last != '/' && last != '\\')
        folder += folder.find('/') != std::string::npos ? '/' : '\\';
    return folder + fileName;
}

} // namespace qotest
