// A recording is on disk as the run goes on, goes by default to a dated file beside the
// store, and every way it cannot be written is an error that names the file.
#include "app/player/RecordingFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace player {
namespace {

// Reads the file byte for byte. A missing file gives an empty text, so comparing it with the
// expected lines fails in that case too.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RecordingFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder carries the test's name, so tests running side by side do not share files. It
        // is emptied first in case an earlier run was killed before TearDown.
        dir_ = std::filesystem::temp_directory_path() /
               ("homeday_recording_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(RecordingFileTest, IsOnDiskAsTheRunGoesOn) {
    RecordingFile file;
    std::string error;
    // Neither folder exists yet, so Open has to make both.
    const std::filesystem::path path = dir_ / "new" / "folder" / "run.txt";
    ASSERT_TRUE(file.Open(path, &error)) << error;
    ASSERT_TRUE(file.Append("start scene Menu\n", &error)) << error;
    EXPECT_EQ(Read(path), "start scene Menu\n");  // before it is closed
    ASSERT_TRUE(file.Append("frame 0.0083\n", &error)) << error;
    EXPECT_TRUE(file.Close(&error)) << error;
    EXPECT_FALSE(file.open());
    EXPECT_EQ(Read(path), "start scene Menu\nframe 0.0083\n");
}

TEST_F(RecordingFileTest, WhatCannotBeWrittenIsAnErrorNamingTheFile) {
    std::ofstream(dir_ / "plain") << "x";
    struct Case {
        std::filesystem::path path;
        std::string error;
    };
    // The first path needs a folder where a plain file stands; the second is itself a folder, so
    // it cannot be opened for writing.
    for (const Case& c : {Case{dir_ / "plain" / "run.txt", "cannot make the folder"},
                          Case{dir_, "cannot write " + dir_.string()}}) {
        RecordingFile file;
        std::string error;
        EXPECT_FALSE(file.Open(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(file.open());
    }

    // A full disk: the write fails, says so, and the file is closed.
    RecordingFile full;
    std::string error;
    // On Linux /dev/full opens like any file and fails each write with the disk full error, so
    // Open succeeds and the error appears in Append.
    ASSERT_TRUE(full.Open("/dev/full", &error)) << error;
    EXPECT_FALSE(full.Append("frame 0.0083\n", &error));
    EXPECT_NE(error.find("cannot write /dev/full: No space left on device"), std::string::npos)
        << error;
    EXPECT_FALSE(full.open());
    EXPECT_FALSE(full.Append("frame 0.0083\n", &error));
}

TEST_F(RecordingFileTest, ByDefaultADatedFileBesideTheStore) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because setenv may make the pointer from getenv
    // invalid.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    // The path is taken while the variable points into the test's folder, and the variable is
    // restored before any check.
    const std::filesystem::path path = RecordingFile::TimestampedPath();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path.parent_path(), dir_ / "homeday" / "recordings");
    const std::string name = path.filename().string();
    EXPECT_TRUE(name.starts_with("recording-")) << name;
    EXPECT_TRUE(name.ends_with(".txt")) << name;
    // Only the length is compared with a sample name, since the date and time in it change with
    // each run.
    EXPECT_EQ(name.size(), std::string("recording-20261226-054000.txt").size()) << name;
}

}  // namespace
}  // namespace player
