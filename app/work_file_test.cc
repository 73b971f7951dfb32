// Whole runs of the real executable around the work file: it never replaces
// anything, and the copy back keeps the report's own file (its links, mode,
// owner and a symbolic link to it).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/report_text.h"
#include "testing/run_process.h"

namespace narrowtab {
namespace {

namespace fs = std::filesystem;
using testing::crlfLines;
using testing::listDir;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::writeFile;

const std::string Report = crlfLines({"T", "┌──┬──┐", "│a │b │", "├──┼──┤", "└──┴──┘"});
const std::string Result = crlfLines({"T", "┌─┬─┐", "│a│b│", "├─┼─┤", "└─┴─┘"});
const std::string Exists = "Runtime error 017 at 0001:0031.\r\n";
constexpr int Nobody = 65534;

std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// A copy of the tool in `dir`, which every user can reach.
fs::path toolIn(const TempDir& dir) {
  const fs::path exe = dir.path() / "narrowtab";
  fs::copy_file(NARROWTAB_EXE, exe);
  fs::permissions(dir.path(), fs::perms(0755));
  return exe;
}

// As root the runs are made as `nobody`, which must enter the temporary
// directories: where the temporary directory is reached through one that
// others cannot enter (a TMPDIR under /root), they are made under /tmp.
void useTemporaryDirectoryEveryoneReaches() {
  if (geteuid() != 0) return;
  for (fs::path p = fs::temp_directory_path(); !p.empty(); p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) {
      setenv("TMPDIR", "/tmp", 1);
      return;
    }
    if (p == p.root_path()) return;
  }
}

// The system does not check access for root, so as root the run is made as
// an ordinary user, from a copy of the executable that user can reach.
TEST(WorkFile, ReadOnlyReportFailsWhenEmptiedAndKeepsTheResult) {
  useTemporaryDirectoryEveryoneReaches();
  TempDir exeDir;
  TempDir dir;
  const bool root = geteuid() == 0;
  const fs::path exe = toolIn(exeDir);
  fs::permissions(dir.path(), fs::perms(0777));
  writeFile(dir.path() / "in.txt", Report);
  fs::permissions(dir.path() / "in.txt", fs::perms(0444));

  const auto r = runProcess(exe.string(), {"in.txt"}, dir.path(), {"LC_ALL=C"}, root ? Nobody : -1);
  EXPECT_EQ(r.exitCode, EACCES);
  EXPECT_EQ(r.out, "Runtime error 013 at 0001:0061.\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile(dir.path() / "in.txt"), Report);
  EXPECT_EQ(readFile(dir.path() / "report11.txt"), Result);
  EXPECT_EQ(fs::status(dir.path() / "report11.txt").permissions(), fs::perms(0600));
  EXPECT_EQ(listDir(dir.path()), names({"in.txt", "report11.txt"}));
}

// With an option, a report the user cannot write is refused before its work
// file is made, and one that needs no change is not refused at all.
TEST(WorkFile, ModernReadOnlyReportIsRefusedBeforeItsWorkFile) {
  useTemporaryDirectoryEveryoneReaches();
  TempDir exeDir;
  TempDir dir;
  const bool root = geteuid() == 0;
  const fs::path exe = toolIn(exeDir);
  fs::permissions(dir.path(), fs::perms(0777));
  const std::string plain = "Nothing to narrow here.\r\n";
  writeFile(dir.path() / "in.txt", Report);
  writeFile(dir.path() / "plain.txt", plain);
  fs::permissions(dir.path() / "in.txt", fs::perms(0444));
  fs::permissions(dir.path() / "plain.txt", fs::perms(0444));

  const auto r = runProcess(exe.string(), {"-v", "-e", "cp866", "plain.txt", "in.txt"}, dir.path(), {"LC_ALL=C"},
                            root ? Nobody : -1);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "plain.txt: no table\nnarrowtab: in.txt: Permission denied; the report is unchanged\n");
  EXPECT_EQ(readFile(dir.path() / "in.txt"), Report);
  EXPECT_EQ(readFile(dir.path() / "plain.txt"), plain);
  EXPECT_EQ(listDir(dir.path()), names({"in.txt", "plain.txt"}));
}

// Each failure names the file at fault: the report only where it is at
// fault, and "the report is unchanged" only where there is a report. Run as
// an ordinary user, so that modes hold.
TEST(WorkFile, EachFailureNamesTheFileAtFault) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"missing report", {"-v", "none.txt"}, "narrowtab: none.txt: No such file or directory\n"},
      {"missing output directory",
       {"-o", "no/out.txt", "in.txt"},
       "narrowtab: in.txt: no/out.txt: No such file or directory; the report is unchanged\n"},
      {"output a directory",
       {"-o", "outdir", "in.txt"},
       "narrowtab: in.txt: outdir: Is a directory; the report is unchanged\n"},
      {"read-only output directory",
       {"-o", "rodir/out.txt", "in.txt"},
       "narrowtab: in.txt: rodir/out.txt: Permission denied; the report is unchanged\n"},
      {"read-only report directory",
       {"-e", "cp866", "rodir/in.txt"},
       "narrowtab: rodir/in.txt: its directory rodir: Permission denied; the report is unchanged\n"},
  };
  useTemporaryDirectoryEveryoneReaches();
  const bool root = geteuid() == 0;
  TempDir exeDir;
  const fs::path exe = toolIn(exeDir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0777));
    writeFile(dir.path() / "in.txt", Report);
    fs::permissions(dir.path() / "in.txt", fs::perms(0666));
    fs::create_directory(dir.path() / "outdir");
    fs::create_directory(dir.path() / "rodir");
    writeFile(dir.path() / "rodir" / "in.txt", Report);
    fs::permissions(dir.path() / "rodir" / "in.txt", fs::perms(0666));
    fs::permissions(dir.path() / "rodir", fs::perms(0555));
    const auto r = runProcess(exe.string(), c.args, dir.path(), {"LC_ALL=C"}, root ? Nobody : -1);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(readFile(dir.path() / "in.txt"), Report);
    EXPECT_EQ(readFile(dir.path() / "rodir" / "in.txt"), Report);
    EXPECT_EQ(listDir(dir.path() / "rodir"), names({"in.txt"}));
    EXPECT_EQ(listDir(dir.path()), names({"in.txt", "outdir", "rodir"}));
    fs::permissions(dir.path() / "rodir", fs::perms(0755));
  }
}

// Anything already named "report11.txt" stops the run before the work file is
// made, and is left as it was.
TEST(WorkFile, AnythingOfItsNameStopsTheRunUntouched) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
    std::function<void(const fs::path&)> check;
  };
  const Case cases[] = {
      {"a file", [](const fs::path& d) { writeFile(d / "report11.txt", "a user's file"); },
       [](const fs::path& d) { EXPECT_EQ(readFile(d / "report11.txt"), "a user's file"); }},
      {"the result an earlier run left", [](const fs::path& d) { writeFile(d / "report11.txt", Result); },
       [](const fs::path& d) { EXPECT_EQ(readFile(d / "report11.txt"), Result); }},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "report11.txt"); },
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_directory(d / "report11.txt"));
         EXPECT_TRUE(fs::is_empty(d / "report11.txt"));
       }},
      {"a link to another file",
       [](const fs::path& d) {
         writeFile(d / "other.txt", "precious");
         fs::create_symlink("other.txt", d / "report11.txt");
       },
       [](const fs::path& d) {
         EXPECT_EQ(fs::read_symlink(d / "report11.txt"), "other.txt");
         EXPECT_EQ(readFile(d / "other.txt"), "precious");
       }},
      {"a link to nothing", [](const fs::path& d) { fs::create_symlink("planted.txt", d / "report11.txt"); },
       [](const fs::path& d) {
         EXPECT_EQ(fs::read_symlink(d / "report11.txt"), "planted.txt");
         EXPECT_FALSE(fs::exists(d / "planted.txt"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir.path() / "in.txt", Report);
    c.plant(dir.path());
    const auto before = listDir(dir.path());
    const auto r = runProcess(NARROWTAB_EXE, {"in.txt"}, dir.path());
    EXPECT_EQ(r.exitCode, EEXIST);
    EXPECT_EQ(r.out, Exists);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(dir.path() / "in.txt"), Report);
    c.check(dir.path());
    EXPECT_EQ(listDir(dir.path()), before);
  }
}

// A report that is itself the work file, by any path, is never emptied while
// it is read.
TEST(WorkFile, ReportThatIsTheWorkFileIsLeftAlone) {
  struct Case {
    const char* what;
    std::string arg;
    std::function<void(const fs::path&)> link;
  };
  const Case cases[] = {
      {"its own name", "report11.txt", nullptr},
      {"a path through the directory", "./report11.txt", nullptr},
      {"a path from above", "", nullptr},
      {"a symbolic link", "in.txt", [](const fs::path& d) { fs::create_symlink("report11.txt", d / "in.txt"); }},
      {"a hard link", "in.txt", [](const fs::path& d) { fs::create_hard_link(d / "report11.txt", d / "in.txt"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir.path() / "report11.txt", Report);
    if (c.link) c.link(dir.path());
    const std::string arg = c.arg.empty() ? (fs::path("..") / dir.path().filename() / "report11.txt").string() : c.arg;
    const auto before = listDir(dir.path());
    const auto r = runProcess(NARROWTAB_EXE, {arg}, dir.path());
    EXPECT_EQ(r.exitCode, EEXIST);
    EXPECT_EQ(r.out, Exists);
    EXPECT_EQ(readFile(dir.path() / "report11.txt"), Report);
    EXPECT_EQ(listDir(dir.path()), before);
  }
}

// The work file is the one in the current directory: a report of that name
// elsewhere is rewritten like any other.
TEST(WorkFile, ReportOfTheSameNameElsewhereIsRewritten) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  writeFile(dir.path() / "sub" / "report11.txt", Report);
  const auto r = runProcess(NARROWTAB_EXE, {"sub/report11.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_EQ(readFile(dir.path() / "sub" / "report11.txt"), Result);
  EXPECT_EQ(listDir(dir.path()), names({"sub"}));
  EXPECT_EQ(listDir(dir.path() / "sub"), names({"report11.txt"}));
}

TEST(WorkFile, SymbolicLinkToTheReportStaysALink) {
  TempDir dir;
  writeFile(dir.path() / "real.txt", Report);
  fs::create_symlink("real.txt", dir.path() / "link.txt");
  const auto r = runProcess(NARROWTAB_EXE, {"link.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(fs::read_symlink(dir.path() / "link.txt"), "real.txt");
  EXPECT_EQ(readFile(dir.path() / "real.txt"), Result);
  EXPECT_EQ(listDir(dir.path()), names({"link.txt", "real.txt"}));
}

// The result is copied into the report's own file, not put in its place.
TEST(WorkFile, HardLinksModeAndOwnerStay) {
  TempDir dir;
  const fs::path in = dir.path() / "in.txt";
  writeFile(in, Report);
  fs::create_hard_link(in, dir.path() / "other.txt");
  fs::permissions(in, fs::perms(0640));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(in.c_str(), Nobody, Nobody), 0);
  }
  struct stat before;
  ASSERT_EQ(stat(in.c_str(), &before), 0);

  const auto r = runProcess(NARROWTAB_EXE, {"in.txt"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err, "");
  struct stat after;
  ASSERT_EQ(stat(in.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(readFile(in), Result);
  EXPECT_EQ(readFile(dir.path() / "other.txt"), Result);
  EXPECT_EQ(listDir(dir.path()), names({"in.txt", "other.txt"}));
}

}  // namespace
}  // namespace narrowtab
