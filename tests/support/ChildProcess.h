#pragma once
// Runs part of a test in a forked child process, for conditions that must not reach the
// rest of the suite (a limit on the size of the files the process writes, say).

#include <QString>

#include <cstdint>
#include <functional>

struct ChildOutcome {
    bool Exited = false;  // ended through exit, not by a signal
    int ExitCode = -1;
    QString Output;       // what the body returned, or the error that left it
};

// Runs body in a child process and waits for it. The child ends with exit code 0 and
// hands back what body returned; an exception leaving body ends it with code 1 and
// its message. Nothing the child does (limits, signals, memory) reaches this process.
ChildOutcome RunInChildProcess(const std::function<QString()>& body);

// In a child: every file the process writes is held to bytes (RLIMIT_FSIZE), and
// SIGXFSZ is ignored, so a write beyond fails with EFBIG instead of ending the process.
void LimitFileSize(uint64_t bytes);
