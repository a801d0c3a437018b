#pragma once
// A private print server for tests: cupsd on a Unix socket in a temporary folder, with
// its own configuration, spool, cache, state and logs; no TCP port, no browsing. The
// process's CUPS clients (libcups, Qt's print support, the admin tools run here) are
// pointed at it while it runs. Stopped by its own process id.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class CupsHarness {
public:
    CupsHarness();
    ~CupsHarness();  // stops the server

    CupsHarness(const CupsHarness&) = delete;
    CupsHarness& operator=(const CupsHarness&) = delete;

    // Starts cupsd and waits (bounded) until it answers. False with the reason when it
    // cannot run here.
    bool Start(QString* why);
    // SIGTERM to the server's own pid, then a bounded wait (SIGKILL as a last resort);
    // the clients go back to the system's default server.
    void Stop();
    bool Running() const;
    qint64 Pid() const { return pid_; }
    QString Socket() const;
    QString Root() const { return root_.path(); }

    // Runs a CUPS admin tool (lpadmin, cupsreject, lpstat, ...) against this server:
    // program -h <socket> arguments...
    bool Tool(const QString& program, const QStringList& arguments, QString* output, QString* why) const;
    // lpadmin -p <name> -v <uri> -E -m <model>: an enabled queue accepting jobs.
    bool AddQueue(const QString& name, const QString& deviceUri, const QString& model, QString* why) const;
    // lpadmin -p <name> -v <uri> -E -P <ppd file>: the same with a driver description
    // from a file (a test's own copy of a PPD).
    bool AddQueueFromPpd(const QString& name, const QString& deviceUri, const QString& ppdFile, QString* why) const;
    // Job ids of a queue's jobs in a state ("completed", "not-completed" or "all").
    QStringList JobIds(const QString& queue, const QString& which) const;
    // Waits until the job is completed; false on timeout or when it stopped otherwise.
    bool WaitForJob(const QString& queue, int jobId, int timeoutMs, QString* why) const;
    // The end of the server's error log, for failure messages.
    QString ErrorLogTail(int lines = 40) const;

    // cups-pdf's output folder for this process's user (its "Out" setting in
    // /etc/cups/cups-pdf.conf, default ${HOME}/PDF, with ${HOME} and ${USER} expanded).
    static QString CupsPdfOutputFolder();
    // The first file in folder whose name starts with prefix, waiting up to timeoutMs.
    static QString WaitForFile(const QString& folder, const QString& prefix, int timeoutMs);

private:
    bool WriteConfig(QString* why) const;

    QTemporaryDir root_;
    std::unique_ptr<QProcess> process_;
    qint64 pid_ = 0;
    std::optional<QByteArray> previousServer_;
};

// True when the environment says this is a CI run (CI=true): a print server that
// cannot start is then a failure, not a reason to skip.
bool RunningInCi();
