#include "cleanup/disk_cleanup_rules.h"

namespace {

// Download and build caches of developer tools on this desktop, each one
// that its own tool fills again on demand (as the tool's documentation says
// of it), after the rows carried over for Library/Caches and the other
// platforms' tools.
const QStringList& packageManagerRoots() {
    static const QStringList roots = {
        "Library/Caches/Homebrew", "Library/Caches/CocoaPods", "Library/Caches/org.swift.swiftpm",
        "Library/Caches/pip", "Library/Caches/Yarn", ".npm/_cacache", ".pnpm-store", ".bun/install/cache",
        ".cache/pip", ".cache/uv", ".cargo/registry/cache", ".cargo/git/db", ".gradle/caches",
        ".cache/go-build",           // go clean -cache
        "go/pkg/mod",                // go clean -modcache; modules are fetched again by the next build
        ".cache/yarn",               // yarn 1 (classic) cache: yarn cache clean
        ".yarn/berry/cache",         // yarn 2+ global cache
        ".cache/pnpm",               // pnpm metadata cache
        ".local/share/pnpm/store",   // pnpm content store; installed projects keep their hard links
        ".m2/repository",            // Maven's local repository, downloaded again by the next build
        ".gradle/wrapper/dists",     // Gradle distributions fetched by the wrapper
        ".cache/Homebrew",           // Homebrew on Linux: brew cleanup
        ".cache/ccache", ".ccache",  // ccache -C
        ".cache/bazel",              // bazel output user root: bazel clean --expunge
        ".cache/huggingface/hub",    // downloaded models and data sets: huggingface-cli delete-cache
    };
    return roots;
}

// Files that a tool of the rows above reads the user's settings from, kept
// inside its cache folder.
const QHash<QString, QSet<QString>>& toolSettingsFiles() {
    static const QHash<QString, QSet<QString>> files = {
        {".ccache", {"ccache.conf"}},        // ccache reads $CCACHE_DIR/ccache.conf
        {".cache/ccache", {"ccache.conf"}},
    };
    return files;
}

// The application cache folders; their entries that a row above claims
// are left to it.
const QStringList kCacheFolders = {"Library/Caches", ".cache"};

QSet<QString> userCacheExclusions() {
    QSet<QString> names;
    for (const QString& root : packageManagerRoots()) {
        for (const QString& folder : kCacheFolders) {
            if (root.startsWith(folder + '/')) names.insert(root.mid(folder.size() + 1).section('/', 0, 0));
        }
    }
    for (const DiskCleanupKeptEntry& kept : diskCleanupKeptCacheEntries()) names.insert(QString::fromUtf8(kept.name));
    return names;
}

} // namespace

const std::vector<DiskCleanupKeptEntry>& diskCleanupKeptCacheEntries() {
    static const std::vector<DiskCleanupKeptEntry> entries = {
        {"huggingface", "its \"token\" file is the user's Hugging Face login; the downloads in hub/ are offered "
                        "as developer caches"},
        {"JetBrains", "the JetBrains IDEs keep each project's local history (unversioned edits) here"},
        {"keepassxc", "KeePassXC keeps its window state and the list of recently opened databases here"},
        {"sessions", "Xfce keeps the user's saved sessions here"},
        {"ibus", "IBus input methods keep the phrases they learned from the user here"},
        {"pypoetry", "Poetry keeps the virtual environments of the user's projects here"},
    };
    return entries;
}

bool isDiskCleanupLogName(QStringView name) {
    const QString lower = name.toString().toLower();
    return lower == QLatin1String("log") || lower == QLatin1String("logs") || lower.endsWith(QLatin1String(".log")) ||
           lower.contains(QLatin1String(".log."));
}

bool isXsessionErrorsName(QStringView name) {
    return name == QLatin1String(".xsession-errors") || name.startsWith(QLatin1String(".xsession-errors."));
}

bool DiskCleanupRule::admits(const QString& relativeRoot, const QString& name) const {
    if (excludedChildNames.contains(name)) return false;
    if (excludesHiddenNames && name.startsWith(QLatin1Char('.'))) return false;
    if (settingsFileNames.value(relativeRoot).contains(name)) return false;
    const DiskCleanupNameTest test = nameTests.value(relativeRoot);
    return !test || test(name);
}

const std::vector<DiskCleanupRule>& diskCleanupRules() {
    // ".cache" is this desktop's counterpart of "Library/Caches". Its hidden
    // entries are never items (".Trash-1000" is a Trash of its own when
    // ".cache" is another file system).
    static const std::vector<DiskCleanupRule> rules = {
        {DiskCleanupCategoryID::userCaches, kCacheFolders, userCacheExclusions(), true, {}},
        {DiskCleanupCategoryID::logs,
         {"Library/Logs", "", ".local/share/xorg", ".local/state", ".local/state/*"},
         {"CoreSimulator"},
         false,
         {{"", &isXsessionErrorsName},
          {".local/share/xorg", &isDiskCleanupLogName},
          {".local/state", &isDiskCleanupLogName},
          {".local/state/*", &isDiskCleanupLogName}}},
        {DiskCleanupCategoryID::xcodeDerivedData, {"Library/Developer/Xcode/DerivedData"}, {}, false, {}},
        {DiskCleanupCategoryID::xcodeArchives, {"Library/Developer/Xcode/Archives"}, {}, false, {}},
        {DiskCleanupCategoryID::simulatorCaches,
         {"Library/Developer/CoreSimulator/Caches", "Library/Logs/CoreSimulator"},
         {},
         false,
         {}},
        {DiskCleanupCategoryID::packageManagerCaches, packageManagerRoots(), {}, false, {}, toolSettingsFiles()},
    };
    return rules;
}

const DiskCleanupRule* diskCleanupRule(DiskCleanupCategoryID category, const std::vector<DiskCleanupRule>& rules) {
    for (const DiskCleanupRule& rule : rules) {
        if (rule.category == category) return &rule;
    }
    return nullptr;
}
