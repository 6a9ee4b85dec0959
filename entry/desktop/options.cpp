#include "options.h"

#include <filesystem>

#ifndef QT_DEFAULT_ASSET_DIR
#define QT_DEFAULT_ASSET_DIR "assets"
#endif

namespace player {

std::string builtAssetDir() {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(QT_DEFAULT_ASSET_DIR, ec);
    if (ec) return QT_DEFAULT_ASSET_DIR;
    return path.lexically_normal().string();
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    o.assetDir = builtAssetDir();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0) {
            if (const size_t eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                result.error = "option " + name + " needs a value";
                return false;
            }
            if (out.empty()) {
                result.error = "option " + name + " needs a non-empty value";
                return false;
            }
            return true;
        };
        auto optionalValue = [&](std::optional<std::string>& out) {
            std::string v;
            if (!value(v)) return false;
            out = std::move(v);
            return true;
        };
        auto flag = [&](bool& out) {
            if (inlineValue) {
                result.error = "option " + name + " takes no value";
                return false;
            }
            out = true;
            return true;
        };

        bool ok = true;
        if (name == "--headless") ok = flag(o.headless);
        else if (name == "--script") ok = optionalValue(o.script);
        else if (name == "--out") ok = value(o.outDir);
        else if (name == "--trace") ok = optionalValue(o.trace);
        else if (name == "--data") ok = optionalValue(o.dataDir);
        else if (name == "--gallery") ok = optionalValue(o.galleryDir);
        else if (name == "--assets") ok = value(o.assetDir);
        else if (name == "--asset-dir") ok = flag(o.printAssetDir);
        else if (name == "--mute") ok = flag(o.mute);
        else if (name == "--help" || name == "-h") ok = flag(o.help);
        else {
            result.error = "unknown option '" + args[i] + "' (see --help)";
            ok = false;
        }
        if (!ok) return result;
    }
    if (!o.headless && o.script) {
        result.error = "--script runs a script headless: add --headless";
    }
    return result;
}

OptionsResult parseOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

std::string usage() {
    return "Usage: quimbletoft [OPTIONS]\n"
           "       quimbletoft --headless [--script FILE] [--out DIR] [--trace FILE] [OPTIONS]\n"
           "\n"
           "Plays Quimbletoft in a 1024x768 window (F11 full screen, F12 screenshot, Esc = back),\n"
           "or runs it headless from a script on a virtual clock of 1/60 s a frame.\n"
           "\n"
           "Options:\n"
           "  --headless       run without a window, reading the script from FILE or standard input\n"
           "  --script FILE    the script to run headless (one command a line, # comments)\n"
           "  --out DIR        where shots, dumps and F12 screenshots go (default: .)\n"
           "  --trace FILE     write every event (log, java, audio, scene, defaults, file, missing)\n"
           "                   as JSON Lines\n"
           "  --data DIR       the writable folder (default: the per-user folder in the window;\n"
           "                   a fresh temporary folder headless)\n"
           "  --gallery DIR    where saved photos are copied (default: $XDG_PICTURES_DIR/Quimbletoft\n"
           "                   in the window; OUT/gallery headless)\n"
           "  --assets DIR     the asset folder (default: the built assets)\n"
           "  --asset-dir      print the absolute path of the built asset folder and exit\n"
           "  --mute           no sound\n"
           "  --help           this text\n"
           "\n"
           "Script commands (design units, origin bottom left, y up):\n"
           "  frames N | wait SECONDS\n"
           "  down X Y | move X Y | up X Y | cancel X Y | tap X Y | drag X1 Y1 X2 Y2 N\n"
           "  back | background | foreground | gl-lost\n"
           "  java ScaleMyView TEXT | java isAdColonyAdAvailable | java AdColonyVideoShown\n"
           "  java saveShareCallback\n"
           "  shot FILE.png | dump FILE.json | quit\n"
           "  Every N is at most 216000 and SECONDS at most 3600: an hour of frames.\n"
           "\n"
           "Exit status: 0 done, 1 failure, 2 bad command line or script line. SIGTERM or SIGINT\n"
           "ends a headless run after the frame in progress, its trace whole, as the signal does.\n";
}

}  // namespace player
