/*
 * Decides whether a cache entry's name belongs to a running application. It first compares the
 * name with each running identifier, then consults a fixed table of cache folders that
 * applications name other than after themselves. The table is built once, on first use, and
 * matchesProcess compares one identifier with one of its patterns.
 */
#include "cleanup/disk_cleanup_protection.h"

#include <algorithm>
#include <vector>

namespace {

// A cache folder whose name is not its application's. Process names that end
// in "*" stand for every name that begins with what precedes it.
struct CacheAlias {
    const char* cacheName;
    std::vector<const char*> processes;
};

const std::vector<CacheAlias>& cacheAliases() {
    static const std::vector<CacheAlias> aliases = {
        {"mozilla", {"firefox", "firefox-esr", "firefox-bin", "org.mozilla.firefox"}},
        {"thunderbird", {"thunderbird-bin", "org.mozilla.Thunderbird"}},
        {"tracker3", {"tracker-miner-fs-3", "tracker-extract-3", "tracker-xdg-portal-3"}},
        {"tracker", {"tracker-miner-fs", "tracker-extract", "tracker-store"}},
        {"evolution", {"evolution-*", "org.gnome.Evolution"}},
        {"JetBrains", {"jetbrains-*", "idea", "pycharm", "clion", "goland", "webstorm", "phpstorm", "rider",
                       "rubymine", "datagrip", "dataspell", "rustrover", "aqua", "fleet"}},
        {"google-chrome", {"chrome", "com.google.Chrome"}},
        {"chromium", {"chromium-browser", "org.chromium.Chromium"}},
    };
    return aliases;
}

bool matchesProcess(const QString& identifier, const char* pattern) {
    const QLatin1String text(pattern);
    // A trailing "*" makes the pattern a prefix: "evolution-*" matches "evolution-source-registry"
    // but not "evolution".
    if (text.endsWith(QLatin1Char('*'))) return identifier.startsWith(text.chopped(1));
    return identifier == text;
}

} // namespace

bool isDiskCleanupCacheOfRunningApplication(const QString& name, const QSet<QString>& identifiers) {
    if (identifiers.isEmpty()) return false;
    for (const QString& id : identifiers) {
        // The "." must follow the identifier directly: "org.gnome.Foo" claims
        // "org.gnome.Foo.Devel", not "org.gnome.FooBar".
        if (name == id || (name.size() > id.size() && name.startsWith(id) && name.at(id.size()) == QLatin1Char('.')))
            return true;
    }
    for (const CacheAlias& alias : cacheAliases()) {
        // The first alias with exactly this name decides; a name in no alias is not owned.
        if (name != QLatin1String(alias.cacheName)) continue;
        return std::any_of(identifiers.cbegin(), identifiers.cend(), [&alias](const QString& id) {
            return std::any_of(alias.processes.begin(), alias.processes.end(),
                               [&id](const char* pattern) { return matchesProcess(id, pattern); });
        });
    }
    return false;
}
