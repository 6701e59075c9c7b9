#include "cleanup/disk_cleanup_rules.h"

const std::vector<DiskCleanupRule>& diskCleanupRules() {
    // ".cache" is this desktop's counterpart of "Library/Caches"; its package
    // manager folders (pip, uv) are left to packageManagerCaches like the
    // ones inside "Library/Caches".
    static const std::vector<DiskCleanupRule> rules = {
        {DiskCleanupCategoryID::userCaches,
         {"Library/Caches", ".cache"},
         {"Homebrew", "CocoaPods", "org.swift.swiftpm", "pip", "Yarn", "uv"}},
        {DiskCleanupCategoryID::logs, {"Library/Logs"}, {"CoreSimulator"}},
        {DiskCleanupCategoryID::xcodeDerivedData, {"Library/Developer/Xcode/DerivedData"}, {}},
        {DiskCleanupCategoryID::xcodeArchives, {"Library/Developer/Xcode/Archives"}, {}},
        {DiskCleanupCategoryID::simulatorCaches,
         {"Library/Developer/CoreSimulator/Caches", "Library/Logs/CoreSimulator"},
         {}},
        {DiskCleanupCategoryID::packageManagerCaches,
         {"Library/Caches/Homebrew", "Library/Caches/CocoaPods", "Library/Caches/org.swift.swiftpm",
          "Library/Caches/pip", "Library/Caches/Yarn", ".npm/_cacache", ".pnpm-store", ".bun/install/cache",
          ".cache/pip", ".cache/uv", ".cargo/registry/cache", ".cargo/git/db", ".gradle/caches"},
         {}},
    };
    return rules;
}

const DiskCleanupRule* diskCleanupRule(DiskCleanupCategoryID category, const std::vector<DiskCleanupRule>& rules) {
    for (const DiskCleanupRule& rule : rules) {
        if (rule.category == category) return &rule;
    }
    return nullptr;
}
