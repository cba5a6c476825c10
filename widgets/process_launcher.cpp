#include "widgets/process_launcher.h"

#include <QFileInfo>
#include <QProcess>

#ifndef _WIN32
#include <csignal>
#endif

namespace vexil {

ProcessLauncher::~ProcessLauncher() = default;

// A child that can be let go: QProcess would kill a running child when it is destroyed.
class QtProcessLauncher::Child : public QProcess {
 public:
  using QProcess::QProcess;

  // From here on this object forgets the process, which runs on unwatched.
  void LetGo() { setProcessState(QProcess::NotRunning); }
};

QtProcessLauncher::QtProcessLauncher() = default;

QtProcessLauncher::~QtProcessLauncher() {
  for (auto& [handle, child] : children_) {
    if (child->state() != QProcess::NotRunning) child->LetGo();
    delete child;
  }
}

ProcessHandle QtProcessLauncher::Start(const QString& program, const QStringList& arguments) {
  auto* child = new Child(this);
  // A name without a folder is taken from the current folder, as a path, never looked up on the
  // search path.
  child->setProgram(QFileInfo(program).absoluteFilePath());
  child->setArguments(arguments);
  // The emulator's output goes where ours goes; nobody reads a pipe of it.
  child->setProcessChannelMode(QProcess::ForwardedChannels);
  child->setInputChannelMode(QProcess::ForwardedInputChannel);
#ifndef _WIN32
  child->setChildProcessModifier([] {
    // Ignored signals survive exec; the emulator should not write past the file-size limit
    // unknowingly as we do. sigaction is safe between fork and exec.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
  });
#endif
  child->start();
  if (!child->waitForStarted(-1)) {
    delete child;
    return 0;
  }
  const ProcessHandle handle = ++last_;
  children_.emplace(handle, child);
  connect(child, &QProcess::finished, this, [this, handle] {
    const auto at = children_.find(handle);
    if (at == children_.end()) return;
    at->second->deleteLater();
    children_.erase(at);
  });
  return handle;
}

void QtProcessLauncher::Terminate(ProcessHandle process) {
  const auto at = children_.find(process);
  // Until its end has been taken in, an exited child keeps its process id: nobody else has it.
  if (at != children_.end() && at->second->state() != QProcess::NotRunning) at->second->kill();
}

bool QtProcessLauncher::Running(ProcessHandle process) const {
  const auto at = children_.find(process);
  return at != children_.end() && at->second->state() != QProcess::NotRunning;
}

}  // namespace vexil
