/*
 * Checks ResourceBundle lookup over a temporary folder. A name, an extension and an optional
 * subfolder map to an existing file's path. Anything else gives an empty string: a missing file, a
 * folder, or a path climbing with "..".
 */
#include "platform/resource_bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ResourceBundleTest, FindsFilesByNameExtensionAndSubfolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("CardAssets/anime"));
    QFile file(dir.filePath("CardAssets/anime/001.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile top(dir.filePath("top.json"));
    ASSERT_TRUE(top.open(QIODevice::WriteOnly));
    top.close();

    const ResourceBundle bundle(dir.path());
    EXPECT_EQ(bundle.pathForResource("001", "jpg", "CardAssets/anime"), dir.filePath("CardAssets/anime/001.jpg"));
    EXPECT_EQ(bundle.pathForResource("top", "json"), dir.filePath("top.json"));
    // A file that does not exist yields an empty QString.
    EXPECT_EQ(bundle.pathForResource("002", "jpg", "CardAssets/anime"), QString());
    EXPECT_EQ(bundle.pathForResource("anime", "", "CardAssets"), QString());  // a folder, not a file
    // ".." is refused in the subfolder and, on the next line, in the name, even though the path it
    // leads to exists inside the root.
    EXPECT_EQ(bundle.pathForResource("top", "json", "CardAssets/.."), QString());
    EXPECT_EQ(bundle.pathForResource("../top", "json", "CardAssets"), QString());
}

TEST(ResourceBundleTest, MainIsOneObject) {
    EXPECT_EQ(&ResourceBundle::main(), &ResourceBundle::main());
    // main has a root path even with no setup by the test.
    EXPECT_FALSE(ResourceBundle::main().rootPath().isEmpty());
}

} // namespace
