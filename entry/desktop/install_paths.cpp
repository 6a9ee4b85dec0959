#include "install_paths.h"

#include <filesystem>
#include <system_error>

#include "options.h"

#ifndef QT_DEFAULT_ICON_DIR
#define QT_DEFAULT_ICON_DIR ""
#endif
#ifndef QT_SHARE_FROM_BIN
#define QT_SHARE_FROM_BIN "../share"
#endif

namespace player {
namespace fs = std::filesystem;

namespace {
constexpr const char* kWindowIcon = "hicolor/64x64/apps/";  // inside an icons folder
}  // namespace

std::string installedShareFolder() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path share = (program.parent_path() / QT_SHARE_FROM_BIN).lexically_normal();
    if (!fs::is_directory(share / "quimbletoft", ec)) return {};
    return share.string();
}

std::string defaultAssetDir() {
    if (const std::string share = installedShareFolder(); !share.empty()) return share + "/quimbletoft";
    return builtAssetDir();
}

std::string windowIconFile() {
    const std::string name = std::string(kWindowIcon) + kAppId + ".png";
    std::error_code ec;
    if (const std::string share = installedShareFolder(); !share.empty()) {
        const std::string file = share + "/icons/" + name;
        if (fs::is_regular_file(file, ec)) return file;
    }
    const std::string built = std::string(QT_DEFAULT_ICON_DIR) + "/" + name;
    if (*QT_DEFAULT_ICON_DIR && fs::is_regular_file(built, ec)) return built;
    return {};
}

}  // namespace player
