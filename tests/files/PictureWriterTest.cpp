#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>

#include "support/PictureFixtures.h"
#include "support/TempFolder.h"
#include "draw/Bitmap.h"
#include "files/BitmapFileReader.h"
#include "files/PictureWriter.h"
#include "files/SaveName.h"
#include "res/SaveResultText.h"

namespace {

using files::SaveError;
using fixtures::Bytes;

const Bytes kOld = {'o', 'l', 'd'};

class PictureWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = draw::CreateBitmap(40, 30);
    std::uint32_t* p = picture->MutablePixels();
    for (int i = 0; i < 40 * 30; ++i) p[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  }
  void TearDown() override { draw::DeleteBitmap(picture); }

  fixtures::TempFolder folder;
  draw::HBITMAP picture = nullptr;
};

TEST_F(PictureWriterTest, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
  const std::string path = folder.Write("out.bmp", kOld);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(files::WritePictureFile(picture, path).ok());
  EXPECT_EQ(folder.List(), std::vector<std::string>{"out.bmp"});
  draw::HBITMAP back = files::ReadBitmapFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back->Pixels(), picture->Pixels(), 40 * 30 * 4), 0);
  draw::DeleteBitmap(back);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the replaced file keeps its permissions";
}

// A rename would replace a write-protected file as easily as any other; a
// plain writer would be refused, and so is the save. Tests run as root too,
// who counts like the owner here.
TEST_F(PictureWriterTest, AFileThatMayNotBeWrittenIsKept) {
  const struct {
    unsigned mode;
    bool replaced;
  } cases[] = {
      {0444, false},
      {0466, false},  // the owner's bits apply to the owner, whatever the others may
      {0400, false},
      {0644, true},
      {0200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = folder.Write("kept.png", kOld);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    ASSERT_EQ(symlink(path.c_str(), (folder / "link.png").c_str()), 0);
    for (const std::string& name : {path, folder / "link.png"}) {
      EXPECT_EQ(files::WritePictureFile(picture, name).error, c.replaced ? SaveError::kNone : SaveError::kWriteFailed)
          << name;
    }
    EXPECT_EQ(fixtures::ReadAll(path) == kOld, !c.replaced);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"kept.png", "link.png"}));
    unlink(path.c_str());
    unlink((folder / "link.png").c_str());
  }
}

TEST_F(PictureWriterTest, WritesThroughASymbolicLink) {
  const std::string real = folder.Write("real.png", kOld);
  ASSERT_EQ(symlink(real.c_str(), (folder / "link.png").c_str()), 0);
  ASSERT_TRUE(files::WritePictureFile(picture, folder / "link.png").ok());
  struct stat st {};
  ASSERT_EQ(lstat((folder / "link.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_NE(fixtures::ReadAll(real), kOld);
}

TEST_F(PictureWriterTest, FailuresWriteNothingAndSayWhy) {
  const std::string old = folder.Write("big.jpg", kOld);
  ASSERT_EQ(mkdir((folder / "taken.png").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0755), 0);
  draw::HBITMAP wide = draw::CreateBitmap(65501, 1);  // past what a JPEG file can describe

  const struct {
    const char* name;
    draw::HBITMAP image;
    std::string path;
    SaveError error;
  } cases[] = {
      {"extension nobody writes", picture, folder / "out.XYZ", SaveError::kNoEncoder},
      {"no extension", picture, folder / "out", SaveError::kNoEncoder},
      {"no picture", nullptr, folder / "out.png", SaveError::kNoPicture},
      {"a folder in the way", picture, folder / "taken.png", SaveError::kNotAFile},
      {"a folder that does not exist", picture, folder / "nowhere/out.png", SaveError::kWriteFailed},
      {"a folder named with a slash", picture, folder / "sub/", SaveError::kNotAFile},
      {"a folder named by a dot", picture, folder / "sub/.", SaveError::kNotAFile},
      {"too large for the format", wide, old, SaveError::kTooLarge},
  };
  for (const auto& c : cases) {
    const files::SaveResult result = files::WritePictureFile(c.image, c.path);
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(std::string(res::SaveErrorText(result.error)).rfind("Surat saqlanmadi", 0), 0u) << c.name;
  }
  EXPECT_EQ(fixtures::ReadAll(old), kOld);
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"big.jpg", "sub", "taken.png"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "sub"));
  EXPECT_STREQ(res::SaveErrorText(SaveError::kNone), "");
  draw::DeleteBitmap(wide);
}

// A bare name gets the default extension, but a name that ends in a slash
// names a folder and must be refused as given: with ".jpg" appended it
// would make a hidden file inside that folder.
TEST(SaveName, NamesOfFoldersAreRefusedBeforeAnyExtensionIsAdded) {
  const struct {
    const char* given;
    const char* named;  // with the default extension
    SaveError check;    // of the named
  } cases[] = {
      {"out/", "out/", SaveError::kNotAFile},
      {"/", "/", SaveError::kNotAFile},
      {"", "", SaveError::kNotAFile},
      {"out/..", "out/..", SaveError::kNotAFile},
      {"photo", "photo.jpg", SaveError::kNone},
      {"a.d/photo", "a.d/photo.jpg", SaveError::kNone},
      {"photo.PNG", "photo.PNG", SaveError::kNone},
      {"photo.", "photo.", SaveError::kNoEncoder},
      {"out/.hidden", "out/.hidden", SaveError::kNoEncoder},
  };
  for (const auto& c : cases) {
    const std::string named = files::WithDefaultExtension(c.given);
    EXPECT_EQ(named, c.named) << c.given;
    EXPECT_EQ(files::CheckSaveName(named), c.check) << c.given;
  }
  EXPECT_EQ(files::WithDefaultExtension("photo", "png"), "photo.png");
}

TEST_F(PictureWriterTest, AFullDiskLeavesTheOldFileIntact) {
  const std::string path = folder.Write("out.bmp", kOld);
  // A file-size limit makes every write past 1 KB fail as on a full disk.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const files::SaveResult result = files::WritePictureFile(picture, path);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(result.error, SaveError::kWriteFailed);
  EXPECT_EQ(fixtures::ReadAll(path), kOld);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"out.bmp"});
}

// A failed write names what the system gave as its cause. The full and the
// read-only file system are small tmpfs mounts, made in a child process
// with a mount namespace of its own where the tests may (as root); the
// child's exit status is the cause it saw.
int CauseInSmallMount(const std::string& mountPoint, unsigned long flags, draw::HBITMAP picture) {
  if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tavrin-test", mountPoint.c_str(), "tmpfs", flags, "size=16k") != 0) {
    return 100;
  }
  const files::SaveResult result = files::WritePictureFile(picture, mountPoint + "/out.bmp");
  const bool nothingLeft = std::filesystem::is_empty(mountPoint);
  return nothingLeft ? static_cast<int>(result.cause) : 101;
}

files::WriteFailure CauseInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return static_cast<files::WriteFailure>(WIFEXITED(status) ? WEXITSTATUS(status) : 102);
}

TEST_F(PictureWriterTest, AFailedWriteNamesItsCause) {
  using files::WriteFailure;
  // Noise, so that every format's file passes the small limits: 60 KB as a
  // bitmap file.
  draw::HBITMAP large = draw::CreateBitmap(200, 100);
  std::uint32_t* p = large->MutablePixels();
  for (int i = 0; i < 200 * 100; ++i) p[i] = static_cast<std::uint32_t>(i * 2654435761u) >> 8;
  ASSERT_EQ(mkdir((folder / "mnt").c_str(), 0755), 0);
  const std::string kept = folder.Write("kept.bmp", kOld);
  ASSERT_EQ(chmod(kept.c_str(), 0444), 0);

  EXPECT_EQ(files::WritePictureFile(picture, folder / "nowhere/out.png").cause, WriteFailure::kNoFolder);
  EXPECT_EQ(files::WritePictureFile(picture, folder / "kept.bmp/out.png").cause, WriteFailure::kNoFolder);
  EXPECT_EQ(files::WritePictureFile(picture, kept).cause, WriteFailure::kNoPermission);
  EXPECT_EQ(files::WritePictureFile(picture, folder / "out.bmp").cause, WriteFailure::kNone);

  // Each encoder's failed write keeps the system's error for the caller.
  for (const char* name : {"out.bmp", "out.jpg", "out.gif", "out.tif", "out.png"}) {
    const WriteFailure cause = CauseInChild([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit small {512, 512};
      if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 100;
      return static_cast<int>(files::WritePictureFile(large, folder / name).cause);
    });
    EXPECT_EQ(cause, WriteFailure::kFileSizeLimit) << name;
  }
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"kept.bmp", "mnt", "out.bmp"}));

  const struct {
    const char* name;
    unsigned long flags;
    WriteFailure cause;
  } mounts[] = {
      {"a full disk", 0, WriteFailure::kNoSpace},
      {"a read-only file system", MS_RDONLY, WriteFailure::kReadOnly},
  };
  for (const auto& m : mounts) {
    const WriteFailure cause = CauseInChild([&] { return CauseInSmallMount(folder / "mnt", m.flags, large); });
    if (static_cast<int>(cause) == 100) {
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    EXPECT_EQ(cause, m.cause) << m.name;
  }
  draw::DeleteBitmap(large);
}

}  // namespace
