#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The FTP layer: one session to one server over libcurl (no libcurl type leaves this layer).
// Passive mode only; the control connection is kept between requests.
namespace ftp {

// The error numbers the FTP window's reports know.
constexpr int kLoginIncorrect = 20530;    // 530 after USER/PASS
constexpr int kServiceClosing = 20421;    // 421, the server ends the session
constexpr int kConnectFailed = 10060;     // host unreachable, refused, timed out
constexpr int kNotConnected = 10057;      // a request without a session
constexpr int kAlreadyConnected = 20602;  // a second connect
constexpr int kFileAccess = 20608;        // the server refuses the file, or it cannot be written here
constexpr int kReplyBase = 20000;         // + any other refusing reply code
constexpr int kLibraryBase = 30000;       // + libcurl's own code when no reply explains it
constexpr int kCancelled = kLibraryBase + 42; // the operator stopped a transfer

struct Error
{
    int number = 0;
    QString text;      // libcurl's words
    QString replyLine; // the server's last reply line, when there was one
    // The connect got no answer within its time (a 10060 the window reports as a time-out,
    // not as a refusal).
    bool timedOut = false;
    // The local file could not be written (text says why), not the server's refusal.
    bool local = false;
};

// A name from the server (or typed by the operator) is safe as a file name in the download
// folder only when it is one path component: no "/", "\", NUL or control character, and not
// "." or "..". Anything else could write outside the folder. Nor may it be longer than a file
// name can be here (255 bytes): no local file could take it, and the commands naming it would
// be longer than servers take, which puts the session's replies out of step.
bool isSafeFileName(const QString &name);

// The remote path as URL path: every segment percent-encoded, so spaces, "#", "?" and CR/LF can
// never change the request or add a command. Absolute paths stay absolute ("%2F" first).
QByteArray encodedPath(const QString &remotePath);

struct Login
{
    QString host;
    int port = 21;
    QString user;     // empty: anonymous
    QString password; // handed to libcurl's password option only; never logged or shown
};

struct Progress
{
    qint64 done = 0;
    qint64 total = 0; // 0 when unknown
};

// One session, blocking calls, one thread at a time (the Client runs it on its worker).
class Session
{
public:
    using StatusSink = std::function<void(const QString &line)>;
    using ProgressSink = std::function<void(const Progress &)>;

    Session();
    ~Session(); // sends QUIT when connected
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Every command sent and reply received, as the status list shows it (the password as
    // "PASS ****"). Called on the thread that runs the request.
    void setStatusSink(StatusSink sink);
    // Seconds without one byte moving before a request fails (a stalled server must not hold
    // the window forever).
    void setStallSeconds(int seconds);
    // Seconds a connect may take up to the log-in before it is given up as timed out.
    void setConnectSeconds(int seconds);

    std::optional<Error> connect(const Login &login);
    void disconnect(); // QUIT, then forgets the session; no error when there is none
    bool isConnected() const;
    QString systemReply() const;  // the SYST reply's text, without the code
    QString loginFolder() const;  // the folder the server put us in

    // The raw lines of LIST for a folder ("" is the log-in folder).
    std::optional<Error> list(const QString &remoteFolder, QStringList &lines);
    // The size by SIZE; -1 when the server gives none (any reply but 213).
    std::optional<Error> size(const QString &remotePath, qint64 &bytes);
    // Binary download of remotePath to localPath: written to a temporary file beside it and
    // renamed over it only when complete, so an error or a cancel leaves the old file and no
    // half file. cancel is polled while bytes move.
    std::optional<Error> download(const QString &remotePath, const QString &localPath,
        const ProgressSink &progress, const std::atomic_bool *cancel = nullptr);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace ftp

namespace ftp {

// The server type from the SYST reply, as the window names it: "Unix", "Microsoft NT" or
// "OS/9" (also when nothing matched).
QString systemType(const QString &systReply);

enum class Icon { None = 0, Folder = 1, Other = 2, Sound = 3 };

struct Entry
{
    QString name;
    Icon icon = Icon::None;
    QString size; // as the listing shows it; empty for Unix
    QString date;
};

struct ParsedLine
{
    std::optional<Entry> entry; // empty for header lines and refused names
    QString refusedName;        // a name that is not one safe path component
};

// One LIST line for the server type. Unix and NT lines are read by their fields (permissions
// up to the date, then the rest is the name), so names with blanks or leading digits stay
// whole; lines of another shape fall back to scanning back from the end.
ParsedLine parseListLine(const QString &systemType, QString line);

} // namespace ftp
