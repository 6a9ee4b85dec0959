// Writes the binary seeds of the PNG and sound fuzz targets into a folder: whole files of
// every PNG colour type and WAV shape the game can meet, and the damaged files the tests of
// bad assets use (cut, wrong signature, headers claiming too much).
//   fuzz_seeds OUT_DIR   -> OUT_DIR/png/*.png, OUT_DIR/sound/*.wav
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/png_bytes.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed when this statement ends. An empty
    // string still makes a file, of zero bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A small picture in one of libpng's formats, with varied pixels.
std::string png(png_uint_32 format, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + i / 5);
    std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
    for (size_t i = 0; i < colormap.size(); ++i) colormap[i] = static_cast<uint8_t>(i * 11);
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        image.colormap_entries = 16;
        for (uint8_t& p : pixels) p %= 16;
    }
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out how many bytes the file needs and puts that
    // in size; the second call fills a string of that length. A row stride of 0 tells libpng that
    // the rows are packed without gaps.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, colormap.data());
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, colormap.data())) return {};
    out.resize(size);
    return out;
}

// Low byte first, as WAV wants whatever the byte order of the machine: 22050, or 0x5622, becomes
// 0x22 and then 0x56.
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xffff));
    put16(s, static_cast<uint16_t>(v >> 16));
}

std::string wav(uint32_t rate, uint16_t channels, uint32_t frames, bool listChunk) {
    std::string fmt;
    put16(fmt, 1);
    put16(fmt, channels);
    put32(fmt, rate);
    // Bytes per second and then bytes per frame, both from two-byte samples: 44100 in stereo gives
    // 176400 and 4.
    put32(fmt, rate * channels * 2u);
    put16(fmt, static_cast<uint16_t>(channels * 2));
    put16(fmt, 16);
    std::string data;
    // i counts samples, not frames, so in stereo neighbouring points of one sine go to the two
    // channels in turn. The cast through int16_t keeps negative samples well defined.
    for (uint32_t i = 0; i < frames * channels; ++i)
        put16(data, static_cast<uint16_t>(static_cast<int16_t>(3000.0 * std::sin(i * 0.07))));
    std::string body = "WAVEfmt ";
    put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    if (listChunk) {
        body += "LIST";
        put32(body, 9);
        // The size field says 9 while 10 bytes follow, since RIFF leaves the padding byte out of a
        // chunk's size.
        body += std::string("INFOtest", 8) + '\0' + '\0';  // an odd size, padded
    }
    body += "data";
    put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string out = "RIFF";
    // Counts everything after this field, "WAVE" included: 200 mono frames give 436, in a file of
    // 444 bytes.
    put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const fs::path out = argv[1];
    fs::create_directories(out / "png");
    fs::create_directories(out / "sound");

    const std::string rgba = png(PNG_FORMAT_RGBA, 7, 5);
    write(out / "png" / "rgba.png", rgba);
    write(out / "png" / "gray.png", png(PNG_FORMAT_GRAY, 9, 3));
    write(out / "png" / "gray_alpha.png", png(PNG_FORMAT_GA, 4, 4));
    write(out / "png" / "rgb.png", png(PNG_FORMAT_RGB, 5, 6));
    write(out / "png" / "palette.png", png(PNG_FORMAT_RGB_COLORMAP, 8, 8));
    write(out / "png" / "linear16.png", png(PNG_FORMAT_LINEAR_RGB_ALPHA, 3, 3));
    write(out / "png" / "truncated.png", rgba.substr(0, rgba.size() / 2));
    write(out / "png" / "wrong_signature.png", "\xff\xd8\xff\xe0" + rgba.substr(4));
    write(out / "png" / "huge_header.png", testsupport::pngHeaderClaiming(16384, 16384));
    write(out / "png" / "one_too_wide.png", testsupport::pngHeaderClaiming(4097, 1));

    const std::string mono = wav(22050, 1, 200, false);
    write(out / "sound" / "mono.wav", mono);
    write(out / "sound" / "stereo.wav", wav(44100, 2, 100, false));
    write(out / "sound" / "with_list.wav", wav(11025, 1, 50, true));
    // Half of 444 bytes keeps the 44 bytes of headers and 178 of the 400 data bytes that the
    // header still claims.
    write(out / "sound" / "truncated.wav", mono.substr(0, mono.size() / 2));
    // These 20 bytes end just after the size of the fmt chunk, so none of its 16 promised bytes
    // are there.
    write(out / "sound" / "cut_in_header.wav", mono.substr(0, 20));
    std::string unknown = mono;
    // Overwrites the four size bytes that follow the "data" tag; the samples and the RIFF size
    // stay as they were.
    unknown.replace(unknown.find("data") + 4, 4, "\xff\xff\xff\xff");
    write(out / "sound" / "unknown_size.wav", unknown);
    write(out / "sound" / "ogg.ogg", "OggS" + std::string(60, '\0'));
    write(out / "sound" / "id3.mp3", "ID3\x03" + std::string(40, '\x01'));
    write(out / "sound" / "frame.mp3", "\xff\xfb\x90\x64" + std::string(40, '\x02'));
    return 0;
}
