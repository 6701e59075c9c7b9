/*
 * Checks that the home folder comes from $HOME, and that the codex folder comes from CODEX_HOME
 * or, when that is unset or empty, from home plus /.codex. A trailing slash is dropped and a
 * relative value is resolved against the working folder. ScopedVariable puts each variable back
 * when its scope ends, so the cases do not leak into each other or into later tests.
 */
#include "platform/app_paths.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedVariable {
public:
    // Records whether the variable was set, and its old value, before changing it, so the
    // destructor can tell an unset variable from an empty one and restore exactly that.
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : m_name(name), m_previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    ~ScopedVariable() { set(m_previous); }

private:
    // A disengaged optional unsets the variable; an engaged empty one sets it to the empty string,
    // which the second case relies on.
    void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

TEST(AppPathsTest, HomeAndCodexFolderFollowTheEnvironment) {
    const QString cwd = QDir::currentPath();
    const struct {
        std::optional<QByteArray> home;
        std::optional<QByteArray> codexHome;
        QString expectedCodexHome;
    } cases[] = {
        {"/home/ann", std::nullopt, "/home/ann/.codex"},
        {"/home/ann/", "", "/home/ann/.codex"}, // empty counts as unset
        {"/home/ann", "/data/codex", "/data/codex"},
        {"/home/ann", "/data/codex/", "/data/codex"},
        {"/home/ann", "work/codex", cwd + "/work/codex"},
    };
    // Both guards are destroyed at the end of each pass, so the environment is back as it was
    // before the next case sets it.
    for (const auto& c : cases) {
        ScopedVariable home("HOME", c.home);
        ScopedVariable codexHome("CODEX_HOME", c.codexHome);
        // Every case sets HOME, so dereferencing c.home is valid here.
        EXPECT_EQ(AppPaths::homeDirectory(), QString::fromUtf8(*c.home));
        EXPECT_EQ(AppPaths::codexHomeDirectory(), c.expectedCodexHome)
            << c.codexHome.value_or("(unset)").toStdString();
    }
    // Without $HOME the user database names the home folder.
    ScopedVariable home("HOME", std::nullopt);
    ScopedVariable codexHome("CODEX_HOME", std::nullopt);
    EXPECT_FALSE(AppPaths::homeDirectory().isEmpty());
    // cleanPath keeps the expectation right even when the reported home ends in a slash: "/" plus
    // "/.codex" becomes "/.codex".
    EXPECT_EQ(AppPaths::codexHomeDirectory(), QDir::cleanPath(AppPaths::homeDirectory() + "/.codex"));
}

} // namespace
