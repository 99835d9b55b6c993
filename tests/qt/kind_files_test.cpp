/*
 * Each test fills a scratch folder with kind files, runs the loader on them through the fixture's
 * load(), then checks the catalogue and the lines it told. The folder is also made the working
 * directory, because the paths used are relative: dice and data/dice. The last two tests cover a
 * file without read permission and the time a large folder takes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/kind_files.h"
#include "platform/linux/posix_files.h"

// The kind files as the program finds them on a disk: the folders listed and read through the
// POSIX files, hostile entries among them.

namespace plomvex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class KindFilesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // Stored before anything can fail, since TearDown runs even after a fatal failure here and
        // goes back to it.
        m_previous = fs::current_path();
        // A writable array, as mkdtemp puts the real name over the X's in place.
        char pattern[] = "/tmp/plomvex-kinds-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        fs::current_path(m_folder);
        fs::create_directories("dice");
        fs::create_directories("data/dice");
    }
    void TearDown() override {
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load begins.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    std::vector<std::string> load(DiceCatalogue& catalogue) {
        // The built-in catalogue comes first and the custom kinds are added to it; timing a load
        // therefore times both.
        buildDiceCatalogue(catalogue);
        std::vector<std::string> told;
        PosixFileSystem files;
        loadCustomKinds(catalogue, files, [&](std::string_view line) { told.emplace_back(line); });
        return told;
    }

    fs::path m_previous;
    fs::path m_folder;
};

TEST_F(KindFilesOnDisk, AFifoAFolderAndALinkToNowhereAreToldWithoutWaiting) {
    write("dice/Story.txt", "name=Story\nKey\nStorm\n");
    write("dice/Story@2x.gif", "GIF89a");
    write("data/dice/Weather.txt", "name=Weather\nRain\nSun\n");
    // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo("data/dice/pipe.txt", 0600), 0);
    fs::create_directory("data/dice/folder.txt");
    fs::create_symlink("nowhere.txt", "data/dice/gone.txt");
    DiceCatalogue catalogue;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> told = load(catalogue);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // Fatal on a mismatch, because the lines below index both entries.
    ASSERT_EQ(catalogue.customKinds.size(), 2u);
    EXPECT_EQ(catalogue.customKinds[0].picture, "");
    EXPECT_EQ(catalogue.customKinds[0].picture2x, "dice/Story@2x.gif");
    // ElementsAre also checks order: folder.txt is told before pipe.txt, though the pipe was made
    // first.
    EXPECT_EQ(catalogue.customKinds[1].file, "data/dice/Weather.txt");
    // A link to nothing is a file gone since the listing: nothing to tell.
    EXPECT_THAT(told, ElementsAre("plomvex: data/dice/folder.txt: " + std::string(kKindNotRegular),
                                  "plomvex: data/dice/pipe.txt: " + std::string(kKindNotRegular)));
}

TEST_F(KindFilesOnDisk, AFileNobodyMayReadIsTold) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    write("data/dice/Locked.txt", "name=Locked\nA\nB\n");
    // TearDown can still delete the file, as removal needs write permission on the folder, not on
    // the file.
    fs::permissions("data/dice/Locked.txt", fs::perms::none);
    DiceCatalogue catalogue;
    EXPECT_THAT(load(catalogue), ElementsAre("plomvex: data/dice/Locked.txt: " + std::string(kKindUnreadable)));
    EXPECT_TRUE(catalogue.customKinds.empty());
}

// A thousand files, some hostile, delay the start by far less than 50 ms: the best of a few
// tries, as another program on the machine may take the processor for a while.
TEST_F(KindFilesOnDisk, AThousandFilesTakeLessThanFiftyMilliseconds) {
    for (int i = 0; i < 1000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "data/dice/k%04d.txt", i);
        std::string text = "# kind " + std::to_string(i) + "\nname=K" + std::to_string(i) + "\nshape=d20\n";
        for (int face = 1; face <= 20; ++face) text += "Face" + std::to_string(face) + " = " + std::to_string(face) + "\n";
        if (i % 100 == 7) text = "name=K7\nA\nB\n";  // a name taken
        if (i % 100 == 9) text = std::string(70 * 1024, 'x');
        write(name, text);
    }
    auto best = std::chrono::steady_clock::duration::max();
    std::size_t kinds = 0;
    std::size_t told = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new catalogue for each try, or the kinds of earlier tries would add up.
        DiceCatalogue catalogue;
        const auto start = std::chrono::steady_clock::now();
        told = load(catalogue).size();
        best = std::min(best, std::chrono::steady_clock::now() - start);
        kinds = catalogue.customKinds.size();
    }
    // Ten files are named K7 and the first keeps the name, so 9 are refused; with the 10 oversized
    // ones that makes 19 told, and 1000 - 19 = 981 kinds.
    EXPECT_EQ(kinds, 981u);
    EXPECT_EQ(told, 19u);
    std::printf("1000 kind files read in %.1f ms\n", std::chrono::duration<double, std::milli>(best).count());
    EXPECT_LT(best, std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace plomvex
