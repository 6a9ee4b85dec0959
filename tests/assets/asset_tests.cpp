// The generated assets: every name the game uses is in the manifest and nothing else is;
// every file exists with its manifest size; pictures that replace one another share a size;
// sounds are PCM WAV data; and the pictures whose content the game relies on (eraser
// footprint, strand roots, "none" items, opaque backgrounds) really look that way.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both paths are string macros that the build must define for this test program.
const std::string kAssets = QT_ASSET_DIR;
const std::string kManifest = QT_ASSET_MANIFEST;

// Width and height stay 0 for a sound, so size checks have to skip entries with `sound` set.
struct Entry {
    int width = 0, height = 0;
    bool sound = false;
};

// Each line is a name, a tab, and then either the word "sound" or a width, a tab and a height.
// Tabs separate the fields because names such as "other button.mp3" contain spaces. Blank lines
// and lines starting with # are skipped. A manifest that cannot be opened yields an empty map,
// which the lookups in the tests then report; a width that is no number makes stoi throw.
std::map<std::string, Entry> readManifest() {
    std::map<std::string, Entry> out;
    std::ifstream in(kManifest);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        std::string name, w, h;
        std::getline(f, name, '\t');
        std::getline(f, w, '\t');
        std::getline(f, h, '\t');
        Entry e;
        if (w == "sound")
            e.sound = true;
        else {
            e.width = std::stoi(w);
            e.height = std::stoi(h);
        }
        // emplace keeps the earlier entry when a name comes twice, so the duplicate is reported
        // and its size ignored.
        EXPECT_TRUE(out.emplace(name, e).second) << "listed twice: " << name;
    }
    return out;
}

// Parsed on the first call and shared by all tests after that, so a duplicate line is reported in
// whichever test asks first.
const std::map<std::string, Entry>& manifest() {
    static const std::map<std::string, Entry> m = readManifest();
    return m;
}

// Puts a in place of the first %d and b in place of the second; with a single %d, b has no effect.
// number("Color%d_Blow_Animation%d_ipad.png", 3, 2) gives "Color3_Blow_Animation2_ipad.png". It is
// plain text replacement, so parentheses and spaces in a pattern need no care.
std::string number(const std::string& pattern, int a, int b = 0) {
    std::string s = pattern;
    size_t at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(a));
    at = s.find("%d");
    if (at != std::string::npos) s.replace(at, 2, std::to_string(b));
    return s;
}

// Both ends are included: from 0 to 20 makes 21 names. A range with from above to makes none.
std::vector<std::string> family(const std::string& pattern, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(number(pattern, i));
    return out;
}

// Every picture the screens name, for every number their rules can produce.
std::set<std::string> expectedPictures() {
    std::set<std::string> s = {
        // splash, menu, pet selection
        "splash_tulvarex_landscape.png", "play_portrait.png", "BG.png", "BG_level.png", "panda1.png", "panda2.png",
        "penguin1.png", "penguin2.png", "start.png", "leaf.png", "back.png", "setting.png", "soundon.png",
        "soundoff.png", "share.png",
        // bath
        "BathroomBg.png", "level.png", "bath_soundon.png", "bath_soundoff.png", "hairsaloon.png", "Dressup.png",
        "Shower.png", "Shampoo.png", "Towel.png", "cream1.png", "cream2.png", "papernapkin.png",
        "shampoobotle_bath_ipad.png", "shamppoodrop_bath_ipad.png", "hand_bath_ipad.png", "Hair_Cleaner_bath_ipad.png",
        "Noisdrop_bath_ipad.png", "tissue_move_bath_ipad.png", "valv_bath_ipad.png", "bubble_bath_ipad.png",
        "santa_Dry_Hair_bath_ipad.png", "santa_Wet_Hair_bath_ipad.png", "Cat_Dry_Hair_bath_ipad.png",
        "Accesory_Color_Show.png", "dirt.png", "pimple.png", "dirt_mask.png", "pimple_mask.png", "dirty_panda.png",
        "pimple_panda.png", "dirt_mask_panda.png", "mask_panda2.png",
        // salon
        "Hair-Cut-Bg.png", "play_sound_ipad.png", "bathroom.png", "comb_ipad.png", "blowdryer_ipad.png",
        "sciccer_ipad.png", "hairoil_ipad.png", "roller_ipad.png", "stright_ipad.png", "hide_dot.png",
        "hide_dot_large.png", "Cat_Head_Crop.png", "star_animation1.png", "star_animation2.png",
        // dress-up
        "dress-Bg1.png", "bgsharepopup.png", "dressup_btn_ipad.png", "dressup_hat_ipad.png",
        "dressup_sunglass_ipad.png", "dressup_scarf_ipad.png", "dressup_dress_ipad.png", "dressup_bowl_ipad.png",
        "dressup_backgrounds_ipad.png", "dressup_camera_ipad.png", "dressup_menu_next_ipad.png",
        "dressup_menu_previous_ipad.png", "dressup_pannel_ipad.png", "dressup_down_ipad.png", "dressup_up_ipad.png",
        "dressup_base_ipad.png", "ClipArt_uppannel.png", "delete.png", "roatateleft.png", "roateright.png",
        "flash.png"};
    // Collecting into a set makes a name count once however often it is added, which matters where
    // the size of the set is compared with the number of pictures checked.
    auto add = [&](const std::vector<std::string>& names) { s.insert(names.begin(), names.end()); };
    add(family("shampoo_anim%d_bath_ipad.png", 1, 7));
    add(family("Shower_Animation%d_ipad.png", 1, 35));
    // Five moods with two frames give ten pictures per pet; the salon and dress-up rows in Pets.h
    // draw on these.
    for (const char* mood : {"normal", "happy", "sad", "blow", "anger"})
        for (int f = 1; f <= 2; ++f) {
            s.insert(std::string("panda_play_") + mood + std::to_string(f) + ".png");
            s.insert(std::string("penguin_play_") + mood + std::to_string(f) + ".png");
        }
    for (const char* p :
         {"penguin_bath_normal%d.png", "penguin_happy_bath%d.png", "penguin_bath_sad%d.png", "penguin_bath_blow%d.png",
          "panda_normal%d.png", "panda_happy%d.png", "panda_sad%d.png", "pandablow%d.png"})
        add(family(p, 1, 2));
    add(family("Color%d_ipad.png", 1, 15));
    add(family("Character_Hair%d_ipad.png", 1, 18));
    add(family("Character_CurlyHair%d_ipad.png", 1, 18));
    add(family("Short_Hair%d_ipad.png", 1, 18));
    // 18 colours with 4 frames each, 72 pictures.
    for (int c = 1; c <= 18; ++c)
        for (int f = 1; f <= 4; ++f) s.insert(number("Color%d_Blow_Animation%d_ipad.png", c, f));
    add(family("dress%d_character_ipad.png", 0, 20));
    add(family("dress%d_pannel_ipad.png", 1, 20));
    add(family("background%d.png", 1, 20));
    add(family("background_%d.png", 1, 20));
    // 15 patterns with 20 numbers each, 300 names, number 0 included. The spellings differ on
    // purpose of the lookup being exact: "panda_scaf_panel%d.png" stands beside
    // "panda_sacf_wear_%d.png", and evening them out here would report files as missing.
    for (const char* p : {"Lady_santa_hair band (%d).png", "Lady_santa_hair band_wear (%d).png",
                          "santa_hairband_panel%d.png", "santa_hairband_wear%d.png", "penguine_scaf_panel%d.png",
                          "penguine_scaf_wear%d.png", "panda_scaf_panel%d.png", "panda_sacf_wear_%d.png",
                          "lady_glass%d.png", "lady_glass_wear%d.png", "santa_spec_panel%d.png", "santa_spec%d.png",
                          "sunglass%d_character_ipad.png", "toy%d_pannel_ipad.png", "toy%d_character_ipad.png"})
        add(family(p, 0, 19));
    return s;
}

// The endings do not tell the format: the sound test reads every one of these files as WAV data.
const std::set<std::string> kSounds = {"BtnpressSound.mp3", "other button.mp3",     "DressUpBtn.mp3", "Normal_cat.mp3",
                                       "Happy_cat.mp3",     "Sad_cat.mp3",          "Blow_cat.mp3",   "Wierd_cat.mp3",
                                       "Shower.m4a",        "HairDryer.m4a",        "Scissor.m4a",    "CSC.m4a",
                                       "sprey.m4a",         "jungle_instrument.mp3"};

// A decoded picture, RGBA.
struct Picture {
    // Rows follow one another without padding, top row first, four bytes per pixel, so y grows
    // downwards here.
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // In a picture 100 wide, pixel (2, 1) has its alpha at byte (100 + 2) * 4 + 3 = 411.
    // Coordinates are not checked; callers keep them inside the picture.
    uint8_t alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
};

// Uses libpng's simplified reading: the begin call reads the header, and the finish call writes
// the pixels. False means the file could not be opened or decoded, and `out` may then be partly
// filled.
bool decode(const std::string& name, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::string path = kAssets + "/" + name;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set between the two calls: it makes libpng convert any colour type to 8-bit RGBA,
    // and PNG_IMAGE_SIZE below computes the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // The row stride of 0 asks for tightly packed rows, which Picture::alpha relies on; RGBA
    // output needs no colour map, hence the last null.
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Width and height from the PNG header, without decoding.
bool pngSize(const std::string& name, int& w, int& h) {
    // 24 bytes are enough: 8 of signature, 4 of chunk length, the 4 letters IHDR, then width and
    // height with 4 bytes each. IHDR has to be a PNG's first chunk, so these positions are fixed.
    // A shorter file returns false.
    std::ifstream in(kAssets + "/" + name, std::ios::binary);
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), 24)) return false;
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, head) || std::string(reinterpret_cast<char*>(head + 12), 4) != "IHDR") return false;
    // PNG numbers are big-endian: the bytes 0, 0, 4, 0 make 1024.
    w = (head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19];
    h = (head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23];
    return true;
}

// Checks both directions: first each expected name is looked up in the manifest, then each
// manifest entry is looked up in the expected names, which finds leftovers.
TEST(AssetManifest, ListsExactlyTheNamesTheGameUses) {
    std::set<std::string> pictures = expectedPictures();
    for (auto& name : pictures) {
        auto it = manifest().find(name);
        // An ASSERT, since the next line dereferences the iterator and must not run at the end of
        // the map.
        ASSERT_NE(it, manifest().end()) << "missing from the manifest: " << name;
        EXPECT_FALSE(it->second.sound) << name;
    }
    for (auto& name : kSounds) {
        auto it = manifest().find(name);
        ASSERT_NE(it, manifest().end()) << "missing from the manifest: " << name;
        EXPECT_TRUE(it->second.sound) << name;
    }
    for (auto& [name, e] : manifest())
        EXPECT_TRUE(pictures.count(name) || kSounds.count(name)) << "the game never names " << name;
}

TEST(AssetFiles, EveryPictureExistsWithItsManifestSize) {
    int checked = 0;
    for (auto& [name, e] : manifest()) {
        if (e.sound) continue;
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(name, w, h)) << "not a PNG file: " << name;
        EXPECT_EQ(w, e.width) << name;
        EXPECT_EQ(h, e.height) << name;
        ++checked;
    }
    // The loop sees only what the manifest lists, so a manifest that has lost entries would pass
    // it; comparing the counts catches that.
    EXPECT_EQ(size_t(checked), expectedPictures().size());
}

// Pictures that replace one another on one sprite keep its rectangle, so they must share a size.
TEST(AssetFiles, PicturesOfOneSpriteShareASize) {
    // `what` only labels the failure message; the names are compared with the first one in the
    // list.
    struct Group {
        const char* what;
        std::vector<std::string> names;
    };
    std::vector<Group> groups;
    // Builds the ten names of one pet and pose, from "panda_play_normal1.png" to
    // "panda_play_anger2.png" for the panda.
    auto frames = [](const char* pet, const char* pose) {
        std::vector<std::string> out;
        for (const char* mood : {"normal", "happy", "sad", "blow", "anger"})
            for (int f = 1; f <= 2; ++f)
                out.push_back(std::string(pet) + "_" + pose + "_" + mood + std::to_string(f) + ".png");
        return out;
    };
    groups.push_back({"panda salon and dress-up moods", frames("panda", "play")});
    groups.push_back({"penguin salon and dress-up moods", frames("penguin", "play")});
    // The bath pictures follow no common naming scheme, so they are listed pattern by pattern
    // instead of through frames().
    std::vector<std::string> pandaBath, penguinBath;
    for (const char* p : {"panda_normal%d.png", "panda_happy%d.png", "panda_sad%d.png", "pandablow%d.png"})
        for (auto& n : family(p, 1, 2)) pandaBath.push_back(n);
    for (const char* p :
         {"penguin_bath_normal%d.png", "penguin_happy_bath%d.png", "penguin_bath_sad%d.png", "penguin_bath_blow%d.png"})
        for (auto& n : family(p, 1, 2)) penguinBath.push_back(n);
    groups.push_back({"panda bath moods", pandaBath});
    groups.push_back({"penguin bath moods", penguinBath});
    groups.push_back(
        {"bath hair", {"santa_Dry_Hair_bath_ipad.png", "santa_Wet_Hair_bath_ipad.png", "Cat_Dry_Hair_bath_ipad.png"}});
    groups.push_back({"penguin cream masks", {"dirt_mask.png", "pimple_mask.png"}});
    groups.push_back({"panda cream masks", {"dirt_mask_panda.png", "mask_panda2.png"}});
    groups.push_back({"panda faces", {"panda1.png", "panda2.png"}});
    groups.push_back({"penguin faces", {"penguin1.png", "penguin2.png"}});
    groups.push_back({"sound buttons", {"bath_soundon.png", "bath_soundoff.png", "play_sound_ipad.png"}});
    groups.push_back({"panel sound buttons", {"soundon.png", "soundoff.png"}});
    groups.push_back({"shower frames", family("Shower_Animation%d_ipad.png", 1, 35)});
    groups.push_back({"stars", {"star_animation1.png", "star_animation2.png"}});
    // every long-strand picture lands on the same sprite: straight, curly and blow-dry poses
    std::vector<std::string> lock = family("Character_Hair%d_ipad.png", 1, 18);
    for (auto& n : family("Character_CurlyHair%d_ipad.png", 1, 18)) lock.push_back(n);
    // Adds the 72 blow-dry poses to the 36 straight and curly locks, making a group of 108.
    for (int c = 1; c <= 18; ++c)
        for (int f = 1; f <= 4; ++f) lock.push_back(number("Color%d_Blow_Animation%d_ipad.png", c, f));
    groups.push_back({"long strands", lock});
    groups.push_back({"short strands", family("Short_Hair%d_ipad.png", 1, 18)});
    std::vector<std::string> backgrounds = family("background_%d.png", 1, 20);
    backgrounds.push_back("dress-Bg1.png");
    groups.push_back({"dress-up backgrounds", backgrounds});
    groups.push_back({"dresses", family("dress%d_character_ipad.png", 0, 20)});
    // penguin glasses: picked as lady_glass_wear, restored as sunglass_character; panda glasses
    // start as sunglass_character and are picked as santa_spec
    std::vector<std::string> glasses = family("lady_glass_wear%d.png", 0, 19);
    for (auto& n : family("sunglass%d_character_ipad.png", 0, 19)) glasses.push_back(n);
    for (auto& n : family("santa_spec%d.png", 0, 19)) glasses.push_back(n);
    groups.push_back({"glasses", glasses});
    groups.push_back({"penguin scarves", family("penguine_scaf_wear%d.png", 0, 19)});
    groups.push_back({"panda scarves", family("panda_sacf_wear_%d.png", 0, 19)});
    groups.push_back({"penguin hats", family("Lady_santa_hair band_wear (%d).png", 0, 19)});
    groups.push_back({"panda hats", family("santa_hairband_wear%d.png", 0, 19)});
    groups.push_back({"toys", family("toy%d_character_ipad.png", 0, 19)});
    // Comparing each picture with the first is enough to prove them all equal. A size mismatch is
    // only an EXPECT, so one run lists every odd picture; an unreadable file ends the test.
    for (auto& g : groups) {
        int w0 = 0, h0 = 0;
        ASSERT_TRUE(pngSize(g.names.front(), w0, h0)) << g.names.front();
        for (auto& n : g.names) {
            int w = 0, h = 0;
            ASSERT_TRUE(pngSize(n, w, h)) << n;
            EXPECT_TRUE(w == w0 && h == h0) << g.what << ": " << n << " is " << w << "x" << h << ", " << g.names.front()
                                            << " is " << w0 << "x" << h0;
        }
    }
}

// `samples` holds 16-bit values as stored, with the channels still interleaved if there is more
// than one.
struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Walks the chunks of a RIFF file until it has seen "fmt " and then "data", skipping others on the
// way. Returns false for a wrong header, a chunk longer than the file, a format other than PCM, or
// when no data chunk follows a format chunk.
bool readWav(const std::string& name, Wav& out) {
    std::ifstream in(kAssets + "/" + name, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes is the smallest plain PCM file: 12 for the RIFF header, 8 + 16 for the format chunk
    // and 8 for the head of the data chunk.
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
        return false;
    // WAV numbers are little-endian: the bytes 0x22, 0x56 make 0x5622, which is 22050. The cast to
    // uint8_t comes first because char may be signed, and a negative byte would spoil the upper
    // bits.
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at) | (uint32_t(u16(at + 2)) << 16)); };
    size_t at = 12;
    bool fmt = false;
    while (at + 8 <= bytes.size()) {
        std::string id(bytes.data() + at, 4);
        size_t len = u32(at + 4);
        // Keeps the sample loop below inside the buffer when a length field claims more than the
        // file holds.
        if (at + 8 + len > bytes.size()) return false;
        if (id == "fmt ") {
            if (u16(at + 8) != 1) return false;  // PCM only
            // Counted from the start of the chunk, its contents begin at 8: format tag at 8,
            // channels at 10, sample rate at 12, bits per sample at 22.
            out.channels = u16(at + 10);
            out.rate = int(u32(at + 12));
            out.bits = u16(at + 22);
            fmt = true;
        } else if (id == "data" && fmt) {
            // Takes two bytes per sample without looking at `bits`; the test checks separately
            // that it is 16.
            out.samples.resize(len / 2);
            for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(u16(at + 8 + i * 2));
            return true;
        }
        // RIFF chunks are padded to an even length, and the padding is not part of len: a chunk of
        // 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return false;
}

TEST(AssetFiles, EverySoundIsAudiblePcmWav) {
    for (auto& name : kSounds) {
        Wav w;
        ASSERT_TRUE(readWav(name, w)) << "not PCM WAV data: " << name;
        EXPECT_EQ(w.rate, 22050) << name;
        EXPECT_EQ(w.channels, 1) << name;
        EXPECT_EQ(w.bits, 16) << name;
        // Samples divided by rate is a duration only for one channel, which is checked above:
        // 11025 samples at 22050 last half a second.
        double seconds = double(w.samples.size()) / w.rate;
        if (name == "jungle_instrument.mp3") {
            EXPECT_GE(seconds, 15.0);
            EXPECT_LE(seconds, 30.0);
        } else {
            EXPECT_GT(seconds, 0.05) << name;
            EXPECT_LT(seconds, 3.0) << name;
        }
        double sum = 0;
        int peak = 0;
        for (int16_t s : w.samples) {
            sum += double(s) * s;
            // Widened to int before abs, because 32768, the magnitude of the lowest sample, does
            // not fit in int16_t. A peak of 32767 or 32768 fails as clipping.
            peak = std::max(peak, std::abs(int(s)));
        }
        // The root mean square measures loudness over the whole sound, so one loud click in
        // silence does not pass. The divisor is at least 1, so an empty data chunk gives 0 and not
        // a division by zero.
        double rms = std::sqrt(sum / std::max<size_t>(1, w.samples.size()));
        EXPECT_GT(rms, 300.0) << name << " is nearly silent";
        EXPECT_LT(peak, 32767) << name << " clips";
    }
}

TEST(AssetPictures, NoneItemsAreEmptyAndEveryOtherPictureShowsSomething) {
    // The number 0 pictures that must be blank. The two hat families are not among them, so
    // "santa_hairband_wear0.png" has to show something like any other picture.
    const std::set<std::string> empty = {
        "dress0_character_ipad.png", "lady_glass_wear0.png",  "sunglass0_character_ipad.png", "santa_spec0.png",
        "penguine_scaf_wear0.png",   "panda_sacf_wear_0.png", "toy0_character_ipad.png"};
    for (auto& [name, e] : manifest()) {
        if (e.sound) continue;
        Picture p;
        ASSERT_TRUE(decode(name, p)) << name;
        // Counts pixels with alpha above 16, so faint traces pass as empty. Other pictures need
        // more than one pixel in 400: a 200 by 100 picture needs at least 51.
        size_t visible = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) visible += p.alpha(x, y) > 16;
        if (empty.count(name))
            EXPECT_EQ(visible, 0u) << name << " stands for 'nothing worn' and must be empty";
        else
            EXPECT_GT(visible, size_t(p.width) * p.height / 400) << name << " is (nearly) empty";
    }
}

TEST(AssetPictures, FullScreenPicturesAreOpaque) {
    std::vector<std::string> screens = family("background_%d.png", 1, 20);
    for (const char* n : {"BG.png", "BG_level.png", "splash_tulvarex_landscape.png", "BathroomBg.png",
                          "Hair-Cut-Bg.png", "dress-Bg1.png"})
        screens.push_back(n);
    for (auto& name : screens) {
        Picture p;
        ASSERT_TRUE(decode(name, p)) << name;
        // Looks at every seventh pixel in both directions, about one in 49, so a hole narrower
        // than that can slip through. The first transparent pixel ends the test.
        for (int y = 0; y < p.height; y += 7)
            for (int x = 0; x < p.width; x += 7) ASSERT_EQ(p.alpha(x, y), 255) << name << " at " << x << "," << y;
    }
}

TEST(AssetPictures, BrushIsASoftRoundFootprint) {
    Picture p;
    ASSERT_TRUE(decode("Accesory_Color_Show.png", p));
    EXPECT_EQ(p.alpha(p.width / 2, p.height / 2), 255);
    EXPECT_EQ(p.alpha(0, 0), 0);
    EXPECT_EQ(p.alpha(p.width - 1, p.height - 1), 0);
    // soft edge: some partly transparent pixels between the middle and the rim
    uint8_t mid = p.alpha(p.width / 2 + p.width * 2 / 5, p.height / 2);
    // The probed point lies four fifths of the way from the middle to the right edge: in a picture
    // 100 wide, x = 50 + 40 = 90. A hard-edged disc would give 0 or 255 there.
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);
}

// A long strand turns about its bottom centre, so its lock must start there; a short stub
// is centred on the root.
TEST(AssetPictures, StrandsGrowFromTheirRoot) {
    std::vector<std::string> locks = family("Character_Hair%d_ipad.png", 1, 18);
    for (auto& n : family("Character_CurlyHair%d_ipad.png", 1, 18)) locks.push_back(n);
    // Takes colours 1, 6, 11 and 16 only, so 16 of the 72 blow-dry poses are decoded along with
    // the 36 other locks.
    for (int c = 1; c <= 18; c += 5)
        for (int f = 1; f <= 4; ++f) locks.push_back(number("Color%d_Blow_Animation%d_ipad.png", c, f));
    for (auto& name : locks) {
        Picture p;
        ASSERT_TRUE(decode(name, p)) << name;
        // y counts from the top, so this is a point just above the bottom edge, in the middle. The
        // clear corners below it show that the lock is narrower than its picture there.
        EXPECT_GT(p.alpha(p.width / 2, p.height - 8), 200) << name << ": no hair at the root";
        EXPECT_EQ(p.alpha(0, p.height - 1), 0) << name;
        EXPECT_EQ(p.alpha(p.width - 1, p.height - 1), 0) << name;
        // the lock reaches most of the picture's height
        int top = p.height;
        // Finds the first row from the top with a pixel above alpha 100. The break leaves only the
        // inner loop; the changed `top` ends the outer one. If no pixel qualifies, `top` stays at
        // the full height and the check after the loop fails.
        for (int y = 0; y < p.height && top == p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.alpha(x, y) > 100) {
                    top = y;
                    break;
                }
        EXPECT_LT(top, p.height / 10) << name;
    }
    for (auto& name : family("Short_Hair%d_ipad.png", 1, 18)) {
        Picture p;
        ASSERT_TRUE(decode(name, p)) << name;
        EXPECT_GT(p.alpha(p.width / 2, p.height / 2), 200) << name;
    }
}

// The scissors cut a strand of y scale s >= threshold to the row's length when the finger is
// e units from the root (bands of 30 units per tenth of scale). The strand is a little
// shorter than those bands assume, so that an upright strand stays inside the screen: the cut
// end lands at or a little below the finger, never far above it.
TEST(AssetGeometry, ScissorCutsLandNearTheFinger) {
    int w = 0, h = 0;
    // One picture stands for all long strands, since PicturesOfOneSpriteShareASize holds them to
    // one size.
    ASSERT_TRUE(pngSize("Character_Hair2_ipad.png", w, h));
    for (int band = 0; band < 13; ++band) {
        // The middle of the band: band 3 covers 90 to 120, so the finger is at 105.
        int e = band * 30 + 15;
        if (e > h) break;
        double newScale = 0.1 * (band + 1);
        // In band 3 the new scale is 0.4, and the cut end must lie between 60 and 120. The upper
        // limit is always 30 * (band + 1), so it can hold only for a strand picture up to 300
        // high; the lower one keeps the picture from being much shorter.
        double cutEnd = newScale * h;
        EXPECT_LE(cutEnd, e + 15) << "finger at " << e;
        EXPECT_GE(cutEnd, e - 45) << "finger at " << e;
    }
}

// The comparisons in overlaps are strict, so boxes that merely share an edge do not overlap. It
// expects x0 below x1 and y0 below y1.
struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Treats (x, y) as the centre and uses the unscaled manifest size, so it suits only sprites shown
// at scale 1. A name missing from the manifest makes at() throw, which fails the test.
Box boxOf(const std::string& name, double x, double y) {
    const Entry& e = manifest().at(name);
    return Box{x - e.width / 2.0, y - e.height / 2.0, x + e.width / 2.0, y + e.height / 2.0};
}

TEST(AssetGeometry, SalonToolsAndSwatchesAtHomeDoNotOverlap) {
    std::vector<std::pair<std::string, Box>> items = {
        {"comb", boxOf("comb_ipad.png", 86, 630)},        {"dryer", boxOf("blowdryer_ipad.png", 71, 540)},
        {"scissors", boxOf("sciccer_ipad.png", 86, 414)}, {"oil", boxOf("hairoil_ipad.png", 81, 300)},
        {"roller", boxOf("roller_ipad.png", 86, 180)},    {"straightener", boxOf("stright_ipad.png", 86, 93)}};
    // The 15 swatches fill three columns row by row: swatch 5 has index 4, so column 4 % 3 = 1 and
    // row 4 / 3 = 1, which puts it at (950, 540).
    const double xs[3] = {900, 950, 1000}, ys[5] = {655, 540, 425, 308, 191};
    for (int k = 1; k <= 15; ++k)
        items.push_back(
            {"swatch " + std::to_string(k), boxOf(number("Color%d_ipad.png", k), xs[(k - 1) % 3], ys[(k - 1) / 3])});
    // Starting j after i tests each pair once and no item against itself: 21 items make 210 pairs.
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(items[i].second.overlaps(items[j].second)) << items[i].first << " overlaps " << items[j].first;
}

TEST(AssetGeometry, ProbesAndHeadAreaHaveTheirReach) {
    const Entry& dot = manifest().at("hide_dot.png");
    const Entry& large = manifest().at("hide_dot_large.png");
    EXPECT_LE(dot.width, 40);  // a fingertip
    // The large probe must be more than twice the small one in both directions, so swapped or
    // equal pictures fail.
    EXPECT_GT(large.width, 2 * dot.width);
    EXPECT_GT(large.height, 2 * dot.height);
    // the head area at (512, 459) covers every hair root (x 355..674, y 372..534)
    Box head = boxOf("Cat_Head_Crop.png", 512, 459);
    // The comparisons are strict on all four sides, so a root on the edge of the range still lies
    // inside the head area.
    EXPECT_LT(head.x0, 355);
    EXPECT_GT(head.x1, 674);
    EXPECT_LT(head.y0, 372);
    EXPECT_GT(head.y1, 534);
    // the valve is easy to touch
    EXPECT_GE(manifest().at("valv_bath_ipad.png").width, 90);
}

TEST(AssetGeometry, ButtonsStayOnScreen) {
    struct Placed {
        const char* name;
        double x, y, sx;
    };
    // a few buttons that sit near the screen edges (menu offsets from (512, 384))
    const Placed placed[] = {{"level.png", 512 - 455, 384 + 320, 0.8},
                             {"Dressup.png", 512 + 455, 384 + 320, 0.8},
                             {"Shower.png", 512 - 470, 384 + 150, 1},
                             {"Towel.png", 512 - 470, 384 - 270, 1},
                             {"cream1.png", 512 + 470, 384 + 200, 1},
                             {"papernapkin.png", 512 + 470, 384 - 240, 1},
                             {"setting.png", 80, 160, 0.8},
                             {"back.png", 910, 690, 0.8}};
    // Only the width is scaled by sx; the height is tested at full size, which is the stricter
    // check for the buttons at 0.8.
    for (auto& p : placed) {
        const Entry& e = manifest().at(p.name);
        // The limits are those of a 1024 by 768 screen. For "level.png", centred at (57, 704) with
        // scale 0.8, they allow a picture at most 142 wide and 128 high.
        EXPECT_GE(p.x - e.width * p.sx / 2, 0) << p.name;
        EXPECT_LE(p.x + e.width * p.sx / 2, 1024) << p.name;
        EXPECT_GE(p.y - e.height / 2.0, 0) << p.name;
        EXPECT_LE(p.y + e.height / 2.0, 768) << p.name;
    }
}

}  // namespace
