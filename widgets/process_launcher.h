// Starting outside programs (the emulators) and ending them again. The program talks only to
// ProcessLauncher; QtProcessLauncher starts real processes, and tests put in one that records.
//
// A program is started itself, with no shell between, so every argument reaches it whole, blanks
// and all. A started process is named by a handle that no other process of the run ever gets, so
// ending it can reach only that process, never one that took its place after it exited.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

class QProcess;

namespace vexil {

// 0 names no process.
using ProcessHandle = std::uint64_t;

class ProcessLauncher {
 public:
  virtual ~ProcessLauncher();

  // Starts `program` with `arguments` and gives its handle, or 0 when it could not be started.
  // The process runs on its own: nobody waits for it, and it outlives the program.
  virtual ProcessHandle Start(const QString& program, const QStringList& arguments) = 0;
  // Ends the process at once. A handle of 0, one that this launcher did not give, or one whose
  // process has already ended does nothing.
  virtual void Terminate(ProcessHandle process) = 0;
  virtual bool Running(ProcessHandle process) const = 0;
};

// The real processes. They share the program's environment, current folder and standard streams;
// a signal the program ignores (SIGXFSZ) is given back its default in the child.
class QtProcessLauncher final : public QObject, public ProcessLauncher {
  Q_OBJECT

 public:
  QtProcessLauncher();
  // Processes still running keep running.
  ~QtProcessLauncher() override;

  ProcessHandle Start(const QString& program, const QStringList& arguments) override;
  void Terminate(ProcessHandle process) override;
  bool Running(ProcessHandle process) const override;

 private:
  class Child;

  std::map<ProcessHandle, Child*> children_;
  ProcessHandle last_ = 0;
};

}  // namespace vexil
