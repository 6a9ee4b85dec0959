/*
 * Turns the command line into an Options value and supplies the text that --help prints. The argv
 * form of parseOptions drops the program name and passes the rest to the vector form, which walks
 * the words once, lets small lambdas read the values, and stops at the first mistake. After the
 * loop it checks combinations that depend on the whole line. When error is not empty the options
 * beside it may be half filled, so a caller has to look at error first.
 */
#include "options.h"

#include <filesystem>

#include "install_paths.h"

#ifndef QT_DEFAULT_ASSET_DIR
// Used when the build defines no folder. It is relative, so builtAssetDir() then resolves it
// against the current folder of the process.
#define QT_DEFAULT_ASSET_DIR "assets"
#endif

namespace player {

std::string builtAssetDir() {
    std::error_code ec;
    // absolute() can fail; then the built-in text goes back unchanged and may be relative.
    // lexically_normal() works on the text alone, so /a/b/../assets becomes /a/assets whether or
    // not the folders exist.
    std::filesystem::path path = std::filesystem::absolute(QT_DEFAULT_ASSET_DIR, ec);
    if (ec) return QT_DEFAULT_ASSET_DIR;
    return path.lexically_normal().string();
}

OptionsResult parseOptions(const std::vector<std::string>& args) {
    OptionsResult result;
    Options& o = result.options;
    o.assetDir = defaultAssetDir();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only words that begin with -- are cut, and at the first equals sign: --out=a=b gives the
        // name --out and the value a=b. A plain --out leaves inlineValue unset, while --out= sets
        // it to an empty text, which value() refuses.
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
                // Taking the next word moves the loop's own index, so the word is not read again
                // as an option. It is taken whatever it looks like: --out --mute makes --mute the
                // folder's name.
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
            // The value is read into a local first, so that an option stays unset when its value
            // is missing or empty.
            std::string v;
            if (!value(v)) return false;
            out = std::move(v);
            return true;
        };
        auto flag = [&](bool& out) {
            // A switch takes its meaning from its name alone, so --mute=yes is refused.
            if (inlineValue) {
                result.error = "option " + name + " takes no value";
                return false;
            }
            out = true;
            return true;
        };
        // One of a pair of opposites: the last one given counts.
        auto setting = [&](std::optional<bool>& out, bool on) {
            // flag() serves here just to refuse an inline value; what gets stored is `on`, so
            // --fullscreen --windowed ends as false, not as unset.
            bool given = false;
            if (!flag(given)) return false;
            out = on;
            return true;
        };

        bool ok = true;
        if (name == "--headless")
            ok = flag(o.headless);
        else if (name == "--script")
            ok = optionalValue(o.script);
        else if (name == "--out")
            ok = optionalValue(o.outDir);
        else if (name == "--trace")
            ok = optionalValue(o.trace);
        else if (name == "--data")
            ok = optionalValue(o.dataDir);
        else if (name == "--gallery")
            ok = optionalValue(o.galleryDir);
        else if (name == "--assets")
            ok = value(o.assetDir);
        else if (name == "--asset-dir")
            ok = flag(o.printAssetDir);
        else if (name == "--help" || name == "-h")
            ok = flag(o.help);
        else if (name == "--fullscreen" || name == "--windowed")
            ok = setting(o.fullscreen, name == "--fullscreen");
        else if (name == "--kiosk" || name == "--no-kiosk")
            ok = setting(o.kiosk, name == "--kiosk");
        else if (name == "--mute" || name == "--no-mute")
            ok = setting(o.mute, name == "--mute");
        else if (name == "--verbose" || name == "--no-verbose")
            ok = setting(o.verbose, name == "--verbose");
        else {
            // The message quotes the whole word as typed, with any =value; the index has not
            // moved, since no value was read for it.
            result.error = "unknown option '" + args[i] + "' (see --help)";
            ok = false;
        }
        if (!ok) return result;
    }
    // These checks wait until the loop is done, because --script may come before --headless. The
    // two cannot both fire, as one needs headless off and the other needs it on.
    if (!o.headless && o.script) {
        result.error = "--script runs a script headless: add --headless";
    }
    // This asks whether the settings were given, not whether they are on, so --windowed and
    // --no-kiosk count too although they store false.
    if (o.headless && (o.fullscreen || o.kiosk)) {
        result.error = "--fullscreen, --windowed, --kiosk and --no-kiosk are for the window, not --headless";
    }
    return result;
}

OptionsResult parseOptions(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

// The text is kept by hand beside the chain of names in parseOptions(), so a new option has to be
// added in both places. It ends with a newline of its own, because run() prints it with fputs,
// which adds none.
std::string usage() {
    return "Usage: quimbletoft [OPTIONS]\n"
           "       quimbletoft --headless [--script FILE] [--out DIR] [--trace FILE] [OPTIONS]\n"
           "\n"
           "Plays Quimbletoft in a window (F11 full screen, F12 screenshot, Esc = back),\n"
           "or runs it headless from a script on a virtual clock of 1/60 s a frame.\n"
           "\n"
           "Playing:\n"
           "  --fullscreen     start full screen (overrides windowed = yes in a config file)\n"
           "  --windowed       start in a window (overrides fullscreen = yes in a config file)\n"
           "  --kiosk          full screen, keyboard and pointer kept, no way out but holding\n"
           "                   Ctrl+Alt+Q for two seconds\n"
           "  --no-kiosk       not in kiosk mode (overrides kiosk = yes in a config file)\n"
           "  --mute           start with sound off, as if the sound button had been pressed\n"
           "  --no-mute        start with sound on (overrides mute = yes or sound = off)\n"
           "  --verbose        show the game's log lines on the terminal too\n"
           "  --no-verbose     only warnings on the terminal (overrides verbose = yes)\n"
           "\n"
           "Files:\n"
           "  --out DIR        where shots, dumps and F12 screenshots go (default: headless .,\n"
           "                   in the window $XDG_PICTURES_DIR/Quimbletoft/Screenshots)\n"
           "  --data DIR       the writable folder (default: the per-user folder in the window;\n"
           "                   a fresh temporary folder headless)\n"
           "  --gallery DIR    where saved photos are copied (default: $XDG_PICTURES_DIR/Quimbletoft\n"
           "                   in the window, ~/Pictures/Quimbletoft when none is set; OUT/gallery\n"
           "                   headless)\n"
           "  --assets DIR     the asset folder (default: the installed or built assets)\n"
           "  --asset-dir      print the absolute path of that asset folder and exit\n"
           "  --trace FILE     write every event (log, java, audio, scene, defaults, file, missing)\n"
           "                   as JSON Lines\n"
           "  --help           this text\n"
           "\n"
           "Config files (the window only; the command line wins, each setting has its opposite):\n"
           "  /etc/quimbletoft/quimbletoft.conf, then $XDG_CONFIG_HOME/quimbletoft/quimbletoft.conf:\n"
           "  lines of key = value with the keys fullscreen, windowed, kiosk, mute, verbose\n"
           "  (yes or no) and sound (on or off); # starts a comment.\n"
           "The game's log: $XDG_STATE_HOME/quimbletoft/quimbletoft.log.\n"
           "\n"
           "Headless:\n"
           "  --headless       run without a window, reading the script from FILE or standard input\n"
           "  --script FILE    the script to run headless (one command a line, # comments)\n"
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
           "Exit status: 0 done, 1 failure, 2 bad command line or script line, or no display.\n"
           "SIGTERM or SIGINT ends a headless run after the frame in progress, its trace whole,\n"
           "as the signal does.\n";
}

}  // namespace player
