/*
 * Runs a private cupsd for printing tests and points this process's CUPS clients at it. Start
 * checks what the host offers, has WriteConfig lay out the temporary folder, launches the server
 * and polls it through Tool until the scheduler answers; only then are CUPS_SERVER and the printer
 * device switched over. The queue and job methods also go through Tool, which names the socket
 * itself, so they need a running server. Stop ends the server and takes the clients off its
 * socket. The static folder helpers need no server object and work on the file system alone.
 */
#include "CupsHarness.h"

#include "PdfReadback.h"
#include "ServerProcess.h"
#include "printing/CupsPrinter.h"
#include "printing/Printer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

using namespace KsPlatform;

namespace {

QString TempBase()
{
    // A Unix socket path has to stay short (108 bytes with the terminator).
    const QString base = QDir::tempPath();
    // The template adds 14 characters and the socket name 10, so a base of at most 59 gives a path
    // of 83, well inside the limit. A longer base falls back to /tmp.
    return base.size() < 60 ? base : QStringLiteral("/tmp");
}

// Replaces the file's content. On failure the reason goes to why, which must not be null.
bool WriteFile(const QString& path, const QString& text, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0) {
        *why = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString UserName()
{
    // The effective user counts here, not the one who logged in. getpwuid returns static storage
    // that a later lookup may overwrite, so the name is copied into a QString at once.
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

QString HomeOf(const QString& user)
{
    const passwd* pw = getpwnam(user.toLocal8Bit().constData());
    return pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
}

}  // namespace

bool RunningInCi()
{
    const char* ci = std::getenv("CI");
    // Only the word true counts, in whatever case: CI=True is a CI run, CI=1 is not.
    return ci && QString::fromLocal8Bit(ci).compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

CupsHarness::CupsHarness() : root_(TempBase() + QStringLiteral("/kscups-XXXXXX")) {}

// The body runs before the members are destroyed, so the server is stopped before root_ removes
// the folder that holds its socket and spool.
CupsHarness::~CupsHarness() { Stop(); }

QString CupsHarness::Socket() const { return root_.filePath(QStringLiteral("cups.sock")); }

bool CupsHarness::Running() const { return process_ && process_->state() == QProcess::Running; }

bool CupsHarness::WriteConfig(QString* why) const
{
    const QString root = root_.path();
    // These folders must exist before the launch: the configuration below names them, and Start
    // sends the server's output to files in log.
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "ppd"})
        if (!QDir(root).mkpath(QString::fromLatin1(sub))) {
            *why = QStringLiteral("cannot create %1/%2").arg(root, QString::fromLatin1(sub));
            return false;
        }
    // Filters run as the unprivileged user: they must reach the spool below the root.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);

    // Some of these settings carry the methods below. PreserveJobHistory keeps finished jobs
    // listed, which WaitForJob relies on; the debug log level and the unrotated log feed
    // ErrorLogTail; the open policy lets the tools add queues and read jobs without logging in.
    const QString cupsd = QStringLiteral(
                              "# Private test server: a Unix socket only, no network.\n"
                              "Listen %1\n"
                              "Browsing No\n"
                              "BrowseLocalProtocols none\n"
                              "WebInterface No\n"
                              "DefaultAuthType None\n"
                              "LogLevel debug\n"
                              "MaxLogSize 0\n"
                              "PreserveJobHistory Yes\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n"
                              "  JobPrivateAccess all\n  JobPrivateValues none\n"
                              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                              "  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                              "</Policy>\n")
                              .arg(Socket());
    // Every %1 becomes the root folder, so spool, cache, state and logs stay inside it. Programs
    // and data still come from the installed CUPS under /usr.
    const QString files = QStringLiteral(
                              "ServerRoot %1\n"
                              "ServerBin /usr/lib/cups\n"
                              "DataDir /usr/share/cups\n"
                              "DocumentRoot /usr/share/cups/doc-root\n"
                              "RequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\n"
                              "CacheDir %1/cache\n"
                              "StateDir %1/state\n"
                              "AccessLog %1/log/access_log\n"
                              "ErrorLog %1/log/error_log\n"
                              "PageLog %1/log/page_log\n"
                              "Printcap %1/printcap\n"
                              "FileDevice No\n")
                              .arg(root);
    return WriteFile(root_.filePath(QStringLiteral("cupsd.conf")), cupsd, why) &&
           WriteFile(root_.filePath(QStringLiteral("cups-files.conf")), files, why);
}

// Does nothing when the server already runs. The host checks come before WriteConfig, so a machine
// that lacks something gets its reason without configuration files being written.
bool CupsHarness::Start(QString* why)
{
    if (Running()) return true;
    if (!root_.isValid()) {
        *why = QStringLiteral("no temporary folder: %1").arg(root_.errorString());
        return false;
    }
    // Given a list of folders, findExecutable looks there instead of in PATH, which often leaves
    // out the sbin folders for ordinary users.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    if (cupsd.isEmpty()) {
        *why = QStringLiteral("cupsd is not installed");
        return false;
    }
    // The same place that ServerBin in WriteConfig points to; the two paths have to change
    // together.
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf"))) {
        *why = QStringLiteral("the cups-pdf backend is not installed");
        return false;
    }
    if (geteuid() != 0) {
        // cupsd runs a 0700 backend such as cups-pdf only as root, and cups-pdf refuses
        // to run otherwise.
        *why = QStringLiteral("a cups-pdf queue needs a print server running as root");
        return false;
    }
    if (!WriteConfig(why)) return false;

    process_ = std::make_unique<QProcess>();
    process_->setProgram(cupsd);
    // With -f cupsd stays in the foreground, so the process started here is the server itself and
    // its process id is the one Stop needs.
    process_->setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root_.filePath(QStringLiteral("cupsd.conf")),
                            QStringLiteral("-s"), root_.filePath(QStringLiteral("cups-files.conf"))});
    process_->setStandardOutputFile(root_.filePath(QStringLiteral("log/cupsd.out")));
    process_->setStandardErrorFile(root_.filePath(QStringLiteral("log/cupsd.err")));
    // Should this process die without stopping it, the server goes too.
    KsTest::EndWithThisProcess(*process_);
    process_->start();
    if (!process_->waitForStarted(10000)) {
        *why = QStringLiteral("cupsd cannot be started: %1").arg(process_->errorString());
        // With process_ empty again, a later Stop leaves the clients' server settings alone.
        process_.reset();
        return false;
    }
    pid_ = process_->processId();

    // Wait for the socket and for the scheduler to answer on it.
    QDeadlineTimer deadline(20000);
    bool answering = false;
    // Ends early when cupsd exits, for instance over a configuration it rejects, instead of using
    // up the whole deadline.
    while (!deadline.hasExpired() && Running()) {
        if (QFileInfo::exists(Socket())) {
            QString out, ignored;
            // The text is checked as well as the exit status: "scheduler is not running" does not
            // contain "is running", so it does not count as an answer.
            if (Tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out, &ignored) &&
                out.contains(QStringLiteral("is running"))) {
                answering = true;
                break;
            }
        }
        QThread::msleep(100);
    }
    if (!answering) {
        // The message is put together before Stop, because it asks Running() whether the server
        // exited or is just silent.
        QFile err(root_.filePath(QStringLiteral("log/cupsd.err")));
        err.open(QIODevice::ReadOnly);
        *why = QStringLiteral("cupsd did not come up on %1 (%2): %3\n%4")
                   .arg(Socket(), Running() ? QStringLiteral("no answer") : QStringLiteral("it exited"),
                        QString::fromLocal8Bit(err.readAll()), ErrorLogTail());
        Stop();
        return false;
    }

    // Every CUPS client of this process talks to the private server from now on.
    if (const char* previous = std::getenv("CUPS_SERVER")) previousServer_ = QByteArray(previous);
    // Set only once the server answers. The polling above does not need it, since Tool passes the
    // socket with -h.
    setenv("CUPS_SERVER", Socket().toLocal8Bit().constData(), 1);
    TCupsPrinterDevice::SetServer(Socket());
    return true;
}

void CupsHarness::Stop()
{
    if (process_) {
        KsTest::StopServer(process_, pid_);
        // An empty previousServer_ means no earlier value was recorded, so the variable is removed
        // rather than set to an empty string.
        if (previousServer_)
            setenv("CUPS_SERVER", previousServer_->constData(), 1);
        else
            unsetenv("CUPS_SERVER");
        previousServer_.reset();
        TCupsPrinterDevice::SetServer(QString());
    }
    pid_ = 0;
}

bool CupsHarness::Tool(const QString& program, const QStringList& arguments, QString* output, QString* why) const
{
    // The server option goes ahead of the tool's own arguments: lpstat with -r runs as lpstat -h
    // <socket> -r.
    QStringList args{QStringLiteral("-h"), Socket()};
    args += arguments;
    return RunProgram(program, args, output, why, 60000);
}

bool CupsHarness::AddQueue(const QString& name, const QString& deviceUri, const QString& model, QString* why) const
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // -p lpadmin takes it as a request for encryption.
    return Tool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), name, QStringLiteral("-v"), deviceUri, QStringLiteral("-E"), QStringLiteral("-m"), model},
                nullptr, why);
}

bool CupsHarness::AddQueueFromPpd(const QString& name, const QString& deviceUri, const QString& ppdFile,
                                  QString* why) const
{
    return Tool(QStringLiteral("lpadmin"),
                {QStringLiteral("-p"), name, QStringLiteral("-v"), deviceUri, QStringLiteral("-E"), QStringLiteral("-P"), ppdFile},
                nullptr, why);
}

// Returns the bare numbers as text. An empty list can mean no jobs or a failed lpstat; callers
// cannot tell the two apart.
QStringList CupsHarness::JobIds(const QString& queue, const QString& which) const
{
    QString out, why;
    if (!Tool(QStringLiteral("lpstat"), {QStringLiteral("-W"), which, QStringLiteral("-o"), queue}, &out, &why)) return {};
    QStringList ids;
    // The queue name is escaped because it may hold pattern characters, and the multiline option
    // lets ^ match at each line. For queue pdf, "pdf-12 " gives 12, while "pdf-2-7 " of a queue
    // pdf-2 does not match, as a space must follow the number.
    const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue)),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();) ids << it.next().captured(1);
    return ids;
}

// Completion is looked up before the server's state on each round. With a timeout of 0 the loop is
// never entered and the result is false.
bool CupsHarness::WaitForJob(const QString& queue, int jobId, int timeoutMs, QString* why) const
{
    QDeadlineTimer deadline(timeoutMs);
    const QString id = QString::number(jobId);
    while (!deadline.hasExpired()) {
        // Completed covers cancelled and aborted jobs too; the caller checks the output.
        if (JobIds(queue, QStringLiteral("completed")).contains(id)) return true;
        if (!Running()) {
            *why = QStringLiteral("the print server exited");
            return false;
        }
        QThread::msleep(200);
    }
    *why = QStringLiteral("job %1-%2 not completed in %3 ms\n%4").arg(queue, id).arg(timeoutMs).arg(ErrorLogTail());
    return false;
}

QString CupsHarness::ErrorLogTail(int lines) const
{
    QFile log(root_.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly)) return QStringLiteral("(no error log)");
    QStringList all = QString::fromLocal8Bit(log.readAll()).split(u'\n');
    // A log that ends in a newline splits into a last empty entry, which counts as a line:
    // "a\nb\n" with lines = 2 gives "b\n".
    if (all.size() > lines) all = all.mid(all.size() - lines);
    return all.join(u'\n');
}

QString CupsHarness::CupsPdfOutputFolder()
{
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        QTextStream in(&conf);
        // Reads to the end, so the last Out line wins. A commented "#Out" line does not match, and
        // the default stays when there is no such line or file.
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QStringLiteral("Out ")) || line.startsWith(QStringLiteral("Out\t")))
                out = line.mid(4).trimmed();
        }
    }
    const QString user = UserName();
    out.replace(QStringLiteral("${HOME}"), HomeOf(user));
    // For user tester, "/var/spool/cups-pdf/${USER}" becomes /var/spool/cups-pdf/tester.
    out.replace(QStringLiteral("${USER}"), user);
    return QDir::cleanPath(out);
}

QString CupsHarness::WaitForFile(const QString& folder, const QString& prefix, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Looks at least once, even with a timeout of 0. A file left from an earlier run matches at
    // once, so the prefix should be unique to the job.
    do {
        const QStringList found = QDir(folder).entryList({prefix + QStringLiteral("*")}, QDir::Files);
        if (!found.isEmpty()) return QDir(folder).filePath(found.first());
        QThread::msleep(200);
    } while (!deadline.hasExpired());
    return {};
}
