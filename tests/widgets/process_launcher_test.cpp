// The real launcher with tiny shell scripts standing in for emulators: what each receives, what it
// inherits, and which process ending reaches.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>

#include <csignal>
#include <memory>

#include "widgets/process_launcher.h"

namespace vexil {
namespace {

// Writes what it was given into its folder ("run-<pid>.txt": its pid, the argument count, each
// argument on a line, its ignored-signal mask), then runs on for `seconds`.
constexpr char kScript[] = R"(#!/bin/sh
dir=$(dirname "$0")
{
  echo $$
  echo $#
  for a in "$@"; do echo "$a"; done
  grep SigIgn /proc/$$/status
} > "$dir/run-$$.tmp"
mv "$dir/run-$$.tmp" "$dir/run-$$.txt"
exec sleep SECONDS
)";

struct ScriptRun {
  qint64 pid = 0;
  QStringList arguments;
  // Bit n - 1 stands for signal n, as in the SigIgn line of the status file under /proc.
  quint64 ignoredSignals = 0;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // Puts an executable copy of the script into the test's folder and returns its path. With 0
  // seconds it exits right after writing its run file; 60 keeps it alive while a test looks at it.
  QString Script(const QString& name, int seconds) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kScript).replace("SECONDS", QByteArray::number(seconds)));
    // Closed before anyone starts it, because Linux refuses to execute a file that is still open
    // for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  // What the one script run so far wrote, once it has.
  ScriptRun WaitForRun() {
    QStringList found;
    // The script writes under a .tmp name and renames at the end, so a file that matches this
    // pattern is complete.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      found = QDir(dir_.path()).entryList({QStringLiteral("run-*.txt")});
      return !found.isEmpty();
    }));
    ScriptRun run;
    if (found.size() != 1) {
      ADD_FAILURE() << "runs: " << found.size();
      return run;
    }
    QFile file(dir_.filePath(found.front()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // Removed once read, so that the next call finds only the next run; two files at once count as
    // a failure.
    QFile::remove(file.fileName());
    if (lines.size() < 3) {
      ADD_FAILURE() << "short run file";
      return run;
    }
    run.pid = lines.takeFirst().toLongLong();
    const int count = lines.takeFirst().toInt();
    run.arguments = lines.mid(0, count);
    const QString mask = lines.value(count).section(u'\t', 1).trimmed();
    run.ignoredSignals = mask.toULongLong(nullptr, 16);
    return run;
  }

  // Polls while events are processed, for up to ten seconds, and returns false if the process is
  // still running then.
  static bool Ends(ProcessLauncher& launcher, ProcessHandle process) {
    return QTest::qWaitFor([&] { return !launcher.Running(process); }, 10000);
  }

  QTemporaryDir dir_;
};

TEST_F(LauncherTest, EveryArgumentArrivesWholeWithNoShellBetween) {
  QtProcessLauncher launcher;
  // A shell in between would expand $HOME, cut at the semicolon and drop the empty last argument.
  const QStringList arguments{QStringLiteral("/roms/my game (v1.1) [!].smc"),
                              QStringLiteral("$HOME;echo 'x' | cat *"), QString()};
  const ProcessHandle process = launcher.Start(Script(QStringLiteral("emu.sh"), 0), arguments);
  ASSERT_NE(process, 0u);
  EXPECT_EQ(WaitForRun().arguments, arguments);
  EXPECT_TRUE(Ends(launcher, process));
}

TEST_F(LauncherTest, TheChildGetsTheDefaultForTheFileSizeSignalThatWeIgnore) {
  // An ignored signal stays ignored across exec, unlike a handler, so the child would inherit this
  // setting unless the launcher resets it. It applies to the whole test process and is put back
  // before the first assertion that could return early.
  const auto before = std::signal(SIGXFSZ, SIG_IGN);
  QtProcessLauncher launcher;
  const ProcessHandle process = launcher.Start(Script(QStringLiteral("emu.sh"), 0), {});
  std::signal(SIGXFSZ, before);
  ASSERT_NE(process, 0u);
  const quint64 bit = quint64(1) << (SIGXFSZ - 1);
  EXPECT_EQ(WaitForRun().ignoredSignals & bit, 0u);
  EXPECT_TRUE(Ends(launcher, process));
}

TEST_F(LauncherTest, AProgramThatCannotStartGivesNoProcess) {
  QtProcessLauncher launcher;
  const QString notExecutable = dir_.filePath(QStringLiteral("plain.txt"));
  QFile file(notExecutable);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\n");
  file.close();
  // Four failures share one result: no such file, a file without execute permission, a folder and
  // an empty name. Each gives handle 0.
  for (const QString& program :
       {dir_.filePath(QStringLiteral("missing")), notExecutable, dir_.path(), QString()}) {
    EXPECT_EQ(launcher.Start(program, {QStringLiteral("a.gba")}), 0u) << program.toStdString();
  }
  EXPECT_FALSE(launcher.Running(0));
  launcher.Terminate(0);  // names nothing
}

TEST_F(LauncherTest, ABareNameIsAFileOfTheCurrentFolderNotOneOnTheSearchPath) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  QtProcessLauncher launcher;
  // "sh" is on the search path but not here.
  const ProcessHandle missing = launcher.Start(QStringLiteral("sh"), {});
  Script(QStringLiteral("emu"), 0);
  const ProcessHandle here = launcher.Start(QStringLiteral("emu"), {QStringLiteral("x")});
  // Restored before the assertions, since a failing ASSERT returns at once and would leave later
  // tests in this folder.
  QDir::setCurrent(before);
  EXPECT_EQ(missing, 0u);
  ASSERT_NE(here, 0u);
  EXPECT_EQ(WaitForRun().arguments, QStringList{QStringLiteral("x")});
  EXPECT_TRUE(Ends(launcher, here));
}

TEST_F(LauncherTest, TerminateEndsThatProcessAloneAndOnlyWhileItRuns) {
  QtProcessLauncher launcher;
  const QString script = Script(QStringLiteral("emu.sh"), 60);
  const ProcessHandle first = launcher.Start(script, {});
  ASSERT_NE(first, 0u);
  // Read before the second start, because WaitForRun accepts one run file at a time.
  const ScriptRun firstRun = WaitForRun();
  const ProcessHandle second = launcher.Start(script, {});
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  const ScriptRun secondRun = WaitForRun();

  launcher.Terminate(second);
  EXPECT_TRUE(Ends(launcher, second));
  EXPECT_TRUE(launcher.Running(first));
  // Signal 0 delivers nothing and only asks whether the process exists. The script ends in exec,
  // so the pid it wrote is still that of the running sleep.
  EXPECT_EQ(::kill(static_cast<pid_t>(firstRun.pid), 0), 0);
  // Ended and taken in: its handle reaches nothing any more, whoever has its process id now.
  launcher.Terminate(second);
  launcher.Terminate(second + 100);
  EXPECT_TRUE(launcher.Running(first));

  launcher.Terminate(first);
  EXPECT_TRUE(Ends(launcher, first));
  EXPECT_NE(secondRun.pid, 0);
}

TEST_F(LauncherTest, AProcessOutlivesTheLauncher) {
  // Declared outside the block so that the pid is still known once the launcher is destroyed; the
  // process is then checked, killed and reaped by pid.
  qint64 pid = 0;
  {
    QtProcessLauncher launcher;
    ASSERT_NE(launcher.Start(Script(QStringLiteral("emu.sh"), 60), {}), 0u);
    pid = WaitForRun().pid;
    ASSERT_GT(pid, 0);
  }
  EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "the emulator was ended with the launcher";
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
}

}  // namespace
}  // namespace vexil
