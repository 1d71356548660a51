// Broken inputs, broken outputs and a broken console, end to end: every run must end with
// its documented status and message, never hang, and leave an older command file exactly as
// it was when it fails.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>

#include "faults/fault_runner.h"

namespace fs = std::filesystem;

namespace {

// Whole console output of a successful run; OddInputTest compares the output to it exactly, so
// even a changed line of asterisks fails those tests.
const char kFinished[] =
    "Kerbolin: Fertig.\n"
    "************************************************************\n";

// Seeds its own generator, so a given seed gives the same bytes on every run and a failing case
// can be reproduced. Each byte is the low 8 bits of one 32-bit draw.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// `text` as UTF-16 with its byte-order mark, each byte taken as one character.
std::string Utf16(const std::string& text, bool bigEndian) {
  // The mark comes first: FE FF for big-endian, FF FE for little-endian. Traced for "A":
  // big-endian gives FE FF 00 41, little-endian FF FE 41 00.
  std::string encoded = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) {
    // The zero byte is paired with each char unchanged, which gives correct UTF-16 only for ASCII
    // text.
    encoded += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return encoded;
}

std::string ConnectFailed(int status) {
  // Expected output is compared byte for byte, so the blank before the first newline is part of
  // the message. For example, ConnectFailed(-12154) ends in "dbConnect_Status: -12154\n".
  return "dbConnect fehlgeschlagen \ndbConnect_Status: " + std::to_string(status) + "\n";
}

std::string NotWritten(const std::string& name) {
  // `name` is the command file path as it was passed to the run, relative or absolute.
  return "Command-Datei " + name + " konnte nicht geschrieben werden\n";
}

// One fault: how it is laid into a fresh installation, how the run is started, and what the
// run must give.
struct FaultCase {
  // Also the suffix of the test's name, so it must be unique within one instantiation and use only
  // characters a gtest name allows.
  const char* name;
  // Runs on a finished installation, after the old out.bat is in place, right before the run.
  std::function<void(Installation&)> inject;
  FaultOptions options;
  // Compared with the process's exit status, so only 0 to 255 can match.
  int exitStatus;
  std::string output;
  // Cases with another path still have the work folder's out.bat checked, so a run that wrote to
  // the wrong place is caught.
  std::string cmdFile = "out.bat";  // the command file the run is asked to write
};

// gtest prints a parameter in its messages with this; the struct holds a std::function it cannot
// print, so the case name is shown instead.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class FailingRunTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FailingRunTest, EndsWithItsStatusAndLeavesTheOldCommandFile) {
  const FaultCase& c = GetParam();
  std::string whyNot;
  // Skips before anything is built when the case needs an unprivileged user that this machine
  // cannot provide.
  if (c.options.asUnprivilegedUser && !CanRunUnprivileged(&whyNot)) GTEST_SKIP() << whyNot;

  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig();
  install.WriteQueryFile(kQuerySection);
  // Written before inject, so cases such as ReadOnly can change the rights on it.
  WriteFile(install.workDir() / "out.bat", kOldCmdFile);
  if (c.options.asUnprivilegedUser) OpenToUnprivilegedUser(install);
  c.inject(install);

  // Every case uses the same arguments; only the command file path differs.
  FaultResult result = RunWithFault(install, {"Q", c.cmdFile, "Dummy", "1"}, c.options);
  EXPECT_FALSE(result.hung) << "killed after " << result.seconds << " s";
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  EXPECT_EQ(result.output, c.output);
  EXPECT_EQ(result.errors, "");
  // Always the work folder's out.bat, whatever c.cmdFile names.
  EXPECT_EQ(ReadFile(install.workDir() / "out.bat"), kOldCmdFile);
  // For "out.bat" this is the work folder; for "ro/out.bat" it is the ro folder, where a stray
  // temporary file would be left.
  const fs::path cmdFolder = (install.workDir() / c.cmdFile).parent_path();
  EXPECT_EQ(LeftoverTemporaryFiles(cmdFolder), std::vector<std::string>());
}

// Needed wherever a case takes rights away, because root passes permission checks and would read
// the file anyway.
FaultOptions Unprivileged() {
  FaultOptions options;
  options.asUnprivilegedUser = true;
  return options;
}

// Removes every permission bit for owner, group and others; it has an effect only in cases run as
// an unprivileged user.
void TakeAllRights(const fs::path& path) { fs::permissions(path, fs::perms::none); }

// Cases that used to hang or grow without end: a run still going after 10 seconds hangs.
FaultOptions QuickDeadline() {
  FaultOptions options;
  // A case counts as hung when its run is still going after 10 seconds.
  options.deadlineSeconds = 10;
  return options;
}

// Puts a FIFO, a socket or a link to the endless /dev/zero in place of the file `path`.
void MakeFifo(const fs::path& path) {
  // Returns false without throwing when nothing is there, so a case can start from a file that
  // exists or one that does not.
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
}

void MakeSocket(const fs::path& path) {
  fs::remove(path);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, hence strictly less than its size.
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  // Bind leaves a socket node on disk; after close nothing listens on it, but the node stays in
  // place of the file.
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

void LinkToEndlessDevice(const fs::path& path) {
  fs::remove(path);
  fs::create_symlink("/dev/zero", path);
}

// The first six faults stop the run before the connect with status 99 and a message without a
// trailing newline. Empty and random configurations get as far as the connect and fail there with
// 255.
INSTANTIATE_TEST_SUITE_P(
    SystemConfiguration, FailingRunTest,
    ::testing::Values(
        FaultCase{"Missing",
                  [](Installation& i) { fs::remove(i.sysConfigPath()); },
                  {},
                  99,
                  "ERROR: PELLACORD.INI existiert nicht"},
        FaultCase{"Unreadable", [](Installation& i) { TakeAllRights(i.sysConfigPath()); },
                  Unprivileged(), 99, "ERROR: PELLACORD.INI existiert nicht"},
        FaultCase{"Directory",
                  [](Installation& i) {
                    fs::remove(i.sysConfigPath());
                    fs::create_directory(i.sysConfigPath());
                  },
                  {},
                  99,
                  "ERROR: PELLACORD.INI existiert nicht"},
        // A FIFO held the run until a writer came; /dev/zero grew it until it was killed.
        FaultCase{"Fifo", [](Installation& i) { MakeFifo(i.sysConfigPath()); }, QuickDeadline(), 99,
                  "ERROR: PELLACORD.INI existiert nicht"},
        FaultCase{"LinkToEndlessDevice",
                  [](Installation& i) { LinkToEndlessDevice(i.sysConfigPath()); }, QuickDeadline(),
                  99, "ERROR: PELLACORD.INI existiert nicht"},
        FaultCase{"Socket", [](Installation& i) { MakeSocket(i.sysConfigPath()); }, QuickDeadline(),
                  99, "ERROR: PELLACORD.INI existiert nicht"},
        FaultCase{"Empty",
                  [](Installation& i) { WriteFile(i.sysConfigPath(), ""); },
                  {},
                  255,
                  ConnectFailed(-12154)},
        FaultCase{"RandomBytes",
                  [](Installation& i) { WriteFile(i.sysConfigPath(), RandomBytes(65536, 7)); },
                  {},
                  255,
                  ConnectFailed(-12154)}),
    [](const auto& param) { return std::string(param.param.name); });

// Each of these query files ends the run with status 3 and no console output, including a correct
// section saved as UTF-16 or behind a UTF-8 mark. OddInputTest shows that a mark on its own line
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    QueryDefinition, FailingRunTest,
    ::testing::Values(
        FaultCase{"Missing",
                  [](Installation& i) { fs::remove(i.workDir() / "Kerbolin.TEST.INI"); },
                  {},
                  3,
                  ""},
        FaultCase{"Unreadable",
                  [](Installation& i) { TakeAllRights(i.workDir() / "Kerbolin.TEST.INI"); },
                  Unprivileged(), 3, ""},
        FaultCase{"Directory",
                  [](Installation& i) {
                    fs::remove(i.workDir() / "Kerbolin.TEST.INI");
                    fs::create_directory(i.workDir() / "Kerbolin.TEST.INI");
                  },
                  {},
                  3,
                  ""},
        FaultCase{"Fifo", [](Installation& i) { MakeFifo(i.workDir() / "Kerbolin.TEST.INI"); },
                  QuickDeadline(), 3, ""},
        FaultCase{"LinkToEndlessDevice",
                  [](Installation& i) { LinkToEndlessDevice(i.workDir() / "Kerbolin.TEST.INI"); },
                  QuickDeadline(), 3, ""},
        FaultCase{"Empty", [](Installation& i) { i.WriteQueryFile(""); }, {}, 3, ""},
        FaultCase{"Binary",
                  [](Installation& i) { i.WriteQueryFile(RandomBytes(1 << 20, 11)); },
                  {},
                  3,
                  ""},
        FaultCase{"Utf16LittleEndian",
                  [](Installation& i) { i.WriteQueryFile(Utf16(kQuerySection, false)); },
                  {},
                  3,
                  ""},
        FaultCase{"Utf16BigEndian",
                  [](Installation& i) { i.WriteQueryFile(Utf16(kQuerySection, true)); },
                  {},
                  3,
                  ""},
        FaultCase{
            "Utf8MarkBeforeTheHeader",
            [](Installation& i) { i.WriteQueryFile(std::string("\xEF\xBB\xBF") + kQuerySection); },
            {},
            3,
            ""},
        FaultCase{"FiftyMegabytesOfNoise",
                  [](Installation& i) { i.WriteQueryFile(RandomBytes(50 << 20, 13)); },
                  {},
                  3,
                  ""}),
    [](const auto& param) { return std::string(param.param.name); });

// Here the status follows the fault. An empty file still connects and fails only at the cursor,
// with 223 and a message that has two blanks before its code.
INSTANTIATE_TEST_SUITE_P(
    SqliteFile, FailingRunTest,
    ::testing::Values(FaultCase{"Missing",
                                [](Installation& i) { fs::remove(i.workDir() / "firma.db"); },
                                {},
                                255,
                                ConnectFailed(-20014)},
                      FaultCase{"Unreadable",
                                [](Installation& i) { TakeAllRights(i.workDir() / "firma.db"); },
                                Unprivileged(), 255, ConnectFailed(-20014)},
                      FaultCase{"Directory",
                                [](Installation& i) {
                                  fs::remove(i.workDir() / "firma.db");
                                  fs::create_directory(i.workDir() / "firma.db");
                                },
                                {},
                                255,
                                ConnectFailed(-20010)},
                      FaultCase{"Empty",
                                [](Installation& i) { WriteFile(i.workDir() / "firma.db", ""); },
                                {},
                                223,
                                "Fehler beim CursorOpen. RC =  -20001\n"},
                      FaultCase{"NotADatabase",
                                [](Installation& i) {
                                  WriteFile(i.workDir() / "firma.db", RandomBytes(8192, 17));
                                },
                                {},
                                255,
                                ConnectFailed(-20026)},
                      FaultCase{"Truncated",
                                [](Installation& i) {
                                  const fs::path db = i.workDir() / "firma.db";
                                  // The whole database is read before it is overwritten; only its
                                  // first 3000 bytes are kept.
                                  WriteFile(db, ReadFile(db).substr(0, 3000));
                                },
                                {},
                                255,
                                ConnectFailed(-20011)}),
    [](const auto& param) { return std::string(param.param.name); });

// A file may grow to 16 bytes: the command file's write fails half-way, as on a full disk.
FaultOptions SixteenByteFiles() {
  FaultOptions options;
  // The old out.bat must still be intact afterwards, so the partial write must not land in it.
  options.fileSizeLimit = 16;
  return options;
}

// Each case must end with status 5 and a message naming the path exactly as it was passed.
INSTANTIATE_TEST_SUITE_P(
    CommandFile, FailingRunTest,
    ::testing::Values(FaultCase{"FolderMissing",
                                [](Installation&) {},
                                {},
                                5,
                                NotWritten("fehlt/out.bat"),
                                "fehlt/out.bat"},
                      FaultCase{"FolderReadOnly",
                                [](Installation& i) {
                                  fs::create_directory(i.workDir() / "ro");
                                  // Written while the folder is still writable; the rights are
                                  // taken away after it.
                                  WriteFile(i.workDir() / "ro" / "out.bat", kOldCmdFile);
                                  // Read and search rights only, so nothing can be created,
                                  // removed or renamed in ro.
                                  fs::permissions(i.workDir() / "ro", fs::perms::owner_read |
                                                                          fs::perms::owner_exec |
                                                                          fs::perms::others_read |
                                                                          fs::perms::others_exec);
                                },
                                Unprivileged(), 5, NotWritten("ro/out.bat"), "ro/out.bat"},
                      FaultCase{"ReadOnly",
                                [](Installation& i) {
                                  // The folder itself stays writable, so a rename over the file
                                  // would still work; the test nevertheless expects status 5.
                                  fs::permissions(i.workDir() / "out.bat",
                                                  fs::perms::owner_read | fs::perms::others_read);
                                },
                                Unprivileged(), 5, NotWritten("out.bat")},
                      FaultCase{
                          "Directory",
                          [](Installation& i) { fs::create_directory(i.workDir() / "dir.bat"); },
                          {},
                          5,
                          NotWritten("dir.bat"),
                          "dir.bat"},
                      FaultCase{"WriteFailsHalfWay", [](Installation&) {}, SixteenByteFiles(), 5,
                                NotWritten("out.bat")}),
    [](const auto& param) { return std::string(param.param.name); });

// Runs that succeed although their files are odd.
class OddInputTest : public ::testing::Test {
 protected:
  // No query file is written here; each test writes the one it needs.
  void SetUp() override {
    install_.CreateDatabase(SampleDatabaseSql());
    install_.WriteSqliteConfig();
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
  }

  void ExpectSuccess(const FaultResult& result) {
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // A successful run must have replaced the old command file with the new one.
    EXPECT_EQ(ReadFile(install_.workDir() / "out.bat"), kNewCmdFile);
  }

  Installation install_;
};

// Builds filler sections [S0], [S1], and so on until the text reaches 50 MiB, then appends the
// real section last. The [S0] block is 253 bytes, so there are roughly 200,000 sections to read
// past.
TEST_F(OddInputTest, SectionAtTheEndOfFiftyMegabytesIsFound) {
  std::string file;
  // Reserves the final size once, so the string is not reallocated as it grows to 52,428,800
  // bytes.
  file.reserve((50 << 20) + 1024);
  for (int n = 0; file.size() < (50u << 20); ++n) {
    file += "[S" + std::to_string(n) + "]\nSQL001=SELECT " + std::string(200, 'x') +
            "\n; a comment\nFELD01=A\nFTYP01=CHAR\n";
  }
  install_.WriteQueryFile(file + kQuerySection);
  FaultResult result = RunWithFault(install_, {"Q", "out.bat", "Dummy", "1"}, {});
  ExpectSuccess(result);
  EXPECT_EQ(result.output, kFinished);
  // Besides being found, the section must be reached within 30 seconds.
  EXPECT_LT(result.seconds, 30);
}

// A symbolic link to a regular file is as good as the file.
TEST_F(OddInputTest, LinksToTheFilesAreFollowed) {
  // Writes the query definition as Kerbolin.ECHT.INI, which the relative link below points to.
  install_.WriteQueryFile(kQuerySection, "ECHT");
  // A relative target resolves against the link's own folder, the work folder.
  fs::create_symlink("Kerbolin.ECHT.INI", install_.workDir() / "Kerbolin.TEST.INI");
  fs::rename(install_.sysConfigPath(), install_.root() / "echt.ini");
  // The system configuration is moved out of place and linked back by an absolute path, so both a
  // relative link and an absolute link are tested.
  fs::create_symlink(install_.root() / "echt.ini", install_.sysConfigPath());
  FaultResult result = RunWithFault(install_, {"Q", "out.bat", "Dummy", "1"}, {});
  ExpectSuccess(result);
  EXPECT_EQ(result.output, kFinished);
}

TEST_F(OddInputTest, Utf8MarkOnALineOfItsOwnDoesNoHarm) {
  // The mark is followed by CRLF, so the header starts on the next line, unlike the failing
  // Utf8MarkBeforeTheHeader case.
  install_.WriteQueryFile(std::string("\xEF\xBB\xBF\r\n") + kQuerySection);
  FaultResult result = RunWithFault(install_, {"Q", "out.bat", "Dummy", "1"}, {});
  ExpectSuccess(result);
  EXPECT_EQ(result.output, kFinished);
}

// Standard output is for people; the job learns the outcome from the exit status and the
// command file, whatever became of the console.
TEST_F(OddInputTest, BrokenStandardOutputChangesNeitherStatusNorCommandFile) {
  install_.WriteQueryFile(kQuerySection);
  for (StdoutFault fault :
       {StdoutFault::kClosed, StdoutFault::kDeviceFull, StdoutFault::kBrokenPipe}) {
    // Marks which fault an expectation failed under, shown as its numeric value.
    SCOPED_TRACE(static_cast<int>(fault));
    // Reset for each fault, so each fault's first run must itself replace the old file.
    WriteFile(install_.workDir() / "out.bat", kOldCmdFile);
    FaultOptions options;
    options.stdoutFault = fault;
    // The empty string is passed as a real fifth argument, next to the "/D" run.
    for (const char* trace : {"", "/D"}) {
      FaultResult result = RunWithFault(install_, {"Q", "out.bat", "Dummy", "1", trace}, options);
      EXPECT_EQ(result.signal, 0);
      ExpectSuccess(result);
      EXPECT_EQ(result.errors, "");
    }
    // A failing run keeps its status too.
    fs::rename(install_.sysConfigPath(), install_.root() / "aside");
    FaultResult failed = RunWithFault(install_, {"Q", "out.bat", "Dummy", "1"}, options);
    EXPECT_EQ(failed.signal, 0);
    EXPECT_EQ(failed.exitStatus, 99);
    fs::rename(install_.root() / "aside", install_.sysConfigPath());
  }
}

// A device in place of the command file stays a device: the run refuses to replace it. As
// root the test makes its own always-full device node, so that /dev/full is safe even from
// a program that would rename over it.
TEST(DeviceTest, AlwaysFullDeviceAsCommandFileIsRefusedAndKept) {
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig();
  install.WriteQueryFile(kQuerySection);
  // Without root the system's own /dev/full is used.
  std::string device = "/dev/full";
  if (geteuid() == 0) {
    device = (install.workDir() / "full").string();
    // Character device major 1, minor 7 is the number Linux gives /dev/full; the node sits in the
    // work folder, which the test may change.
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  }
  FaultResult result = RunWithFault(install, {"Q", device, "Dummy", "1"}, {});
  EXPECT_EQ(result.exitStatus, 5);
  // The message names the device path as it was passed, absolute in both branches.
  EXPECT_EQ(result.output, NotWritten(device));
  struct stat after {};
  ASSERT_EQ(stat(device.c_str(), &after), 0);
  // The path must still be a character device, not a regular file that took its place.
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(LeftoverTemporaryFiles(fs::path(device).parent_path()), std::vector<std::string>());
}

// A small file system of its own, mounted for one test.
class SmallFileSystem {
 public:
  // Creates the mount point, then mounts a 16 KiB tmpfs that any user may write. Mounting needs
  // root; on failure the errno text is kept, and mounted_ stays false.
  explicit SmallFileSystem(const fs::path& mountPoint) : mountPoint_(mountPoint) {
    fs::create_directory(mountPoint_);
    if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=16k,mode=0777") == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~SmallFileSystem() {
    // MNT_DETACH unmounts even when a file on it is still open; nothing is unmounted if the mount
    // failed.
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same mount point a second time when it is destroyed.
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

  // Writes a file that takes all the space left.
  void Fill() const {
    int fd = open((mountPoint_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(512, 'f');
    // Writes 512-byte blocks until a write fails. 16 KiB holds at most 32 blocks, fewer because
    // out.bat already takes space.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // errno still comes from the last write, the one that returned -1.
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
  }

 private:
  fs::path mountPoint_;
  bool mounted_ = false;
  std::string error_;
};

TEST(DiskFullTest, FullDiskLeavesTheOldCommandFile) {
  // Checked first, because the mount in SmallFileSystem needs root.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Installation install;
  install.CreateDatabase(SampleDatabaseSql());
  install.WriteSqliteConfig();
  install.WriteQueryFile(kQuerySection);
  SmallFileSystem small(install.workDir() / "small");
  // Skips with the mount's error text rather than running against the ordinary work folder.
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.error();
  // The old file goes in before Fill, so it exists in full while no space is left for a new one.
  WriteFile(install.workDir() / "small" / "out.bat", kOldCmdFile);
  small.Fill();

  FaultResult result = RunWithFault(install, {"Q", "small/out.bat", "Dummy", "1"}, {});
  EXPECT_EQ(result.exitStatus, 5);
  // The path in the message is relative to the work folder, as passed to the run.
  EXPECT_EQ(result.output, NotWritten("small/out.bat"));
  EXPECT_EQ(ReadFile(install.workDir() / "small" / "out.bat"), kOldCmdFile);
  EXPECT_EQ(LeftoverTemporaryFiles(install.workDir() / "small"), std::vector<std::string>());
}

}  // namespace
