#include "platform/ftp/Ftp.h"

#include "platform/files/ReplacingFile.h"

#include <QElapsedTimer>
#include <QUrl>

#include <curl/curl.h>

namespace ftp {

namespace {

// libcurl's process-wide setup, done once before the first handle.
void initialiseCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

bool hasControlCharacter(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// A host name goes into the URL as it is: anything that could end the host part (and so move
// the request elsewhere or smuggle in credentials) is refused.
bool isPlainHost(const QString &host)
{
    if (host.isEmpty() || hasControlCharacter(host))
        return false;
    for (QChar c : host) {
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':'))
            return false;
    }
    return true;
}

// The longest file name, in bytes, that the local file systems take.
constexpr qsizetype kLongestFileName = 255;

// Progress reaches the sink at most this often (the last step always does).
constexpr qint64 kProgressEveryMs = 50;

} // namespace

bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.toUtf8().size() > kLongestFileName)
        return false;
    if (hasControlCharacter(name))
        return false;
    return !name.contains(u'/') && !name.contains(u'\\');
}

QByteArray encodedPath(const QString &remotePath)
{
    QByteArray out;
    QString rest = remotePath;
    if (rest.startsWith(u'/')) {
        out = "%2F";
        rest.remove(0, 1);
    }
    const QStringList segments = rest.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            out += '/';
        out += QUrl::toPercentEncoding(segments[i]);
    }
    return out;
}

struct Session::State
{
    CURL *curl = nullptr;
    Login login;
    bool connected = false;
    QString syst;
    QString loginFolder;
    StatusSink status;
    int stallSeconds = 30;
    int connectSeconds = 5;
    QString lastReply;
    QString systReply;
    // The reply to a SIZE we sent, told from the other replies of the request: the size when
    // it was 213, else -1 (not known).
    bool awaitingSize = false;
    QString sizeReply;
    qint64 replySize = -1;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Per request.
    QByteArray received;
    files::ReplacingFile *target = nullptr;
    const ProgressSink *progress = nullptr;
    const std::atomic_bool *cancel = nullptr;
    QElapsedTimer sinceProgress;
    curl_off_t lastDone = -1;
    qint64 written = 0; // bytes of the download in the file
    // The stall watch: when a byte last moved, and whether the watch ended the request.
    QElapsedTimer sinceByte;
    curl_off_t bytesSeen = 0;
    bool stalled = false;

    State()
    {
        initialiseCurlOnce();
        curl = curl_easy_init();
    }
    ~State()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }

    void say(const QString &line)
    {
        if (status)
            status(line);
    }

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        auto *s = static_cast<State *>(self);
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
            return 0;
        QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        // The one command that carries a secret is shown without it.
        if (type == CURLINFO_HEADER_OUT && line.startsWith(u"PASS", Qt::CaseInsensitive))
            line = QStringLiteral("PASS ****");
        if (type == CURLINFO_HEADER_OUT)
            s->awaitingSize = line.startsWith(u"SIZE ", Qt::CaseInsensitive);
        s->say(line);
        return 0;
    }

    static size_t onReply(char *data, size_t one, size_t count, void *self)
    {
        auto *s = static_cast<State *>(self);
        const QString line = QString::fromUtf8(data, qsizetype(one * count)).trimmed();
        if (!line.isEmpty())
            s->lastReply = line;
        if (line.startsWith(u"215 "))
            s->systReply = line.mid(4);
        // The final line of a reply: three digits and a blank.
        if (s->awaitingSize && line.size() >= 4 && line[3] == u' ') {
            s->sizeReply = line;
            s->awaitingSize = false;
            bool ok = false;
            const qint64 n = line.startsWith(u"213 ") ? line.mid(4).trimmed().toLongLong(&ok) : -1;
            s->replySize = ok && n >= 0 ? n : -1;
        }
        return one * count;
    }

    static size_t onData(char *data, size_t one, size_t count, void *self)
    {
        auto *s = static_cast<State *>(self);
        const qint64 n = qint64(one * count);
        if (s->target) {
            if (!s->target->write(data, size_t(n)))
                return 0; // fails the transfer
            s->written += n;
            return size_t(n);
        }
        s->received.append(data, n);
        return size_t(n);
    }

    static int onProgress(void *self, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
    {
        auto *s = static_cast<State *>(self);
        if (s->cancel && s->cancel->load())
            return 1;
        if (total <= 0 && s->replySize > 0)
            total = s->replySize;
        // A stall is time without one byte, measured here: libcurl's low-speed limit averages
        // the speed over seconds, so a server that trickles a byte now and then keeps it from
        // ever firing. libcurl calls this about once a second even when nothing arrives.
        if (done != s->bytesSeen) {
            s->bytesSeen = done;
            s->sinceByte.restart();
        } else if (s->sinceByte.elapsed() >= qint64(s->stallSeconds) * 1000) {
            s->stalled = true;
            return 1;
        }
        if (s->progress && *s->progress && done != s->lastDone
            && (s->lastDone < 0 || s->sinceProgress.elapsed() >= kProgressEveryMs
                || (total > 0 && done >= total))) {
            s->lastDone = done;
            s->sinceProgress.restart();
            (*s->progress)(Progress{done, total > 0 ? total : 0});
        }
        return 0;
    }

    // Options for one request; the handle keeps its control connection across resets.
    void prepare(const QByteArray &path)
    {
        curl_easy_reset(curl);
        errorBuffer[0] = 0;
        lastReply.clear();
        received.clear();
        QString host = login.host;
        if (host.contains(u':'))
            host = u'[' + host + u']';
        const QByteArray url = "ftp://" + host.toUtf8() + ':' + QByteArray::number(login.port)
            + '/' + path;
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        const QByteArray user = login.user.isEmpty() ? QByteArray("anonymous") : login.user.toUtf8();
        const QByteArray password = login.user.isEmpty() && login.password.isEmpty()
            ? QByteArray("lumora@") : login.password.toUtf8();
        // Copied by libcurl; the credentials never become part of a URL.
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(stallSeconds));
        curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, long(stallSeconds));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &State::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        progress = nullptr;
        cancel = nullptr;
        bytesSeen = 0;
        stalled = false;
        sinceByte.start();
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &State::onDebug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &State::onReply);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &State::onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    }

    std::optional<Error> perform()
    {
        CURLcode rc = curl_easy_perform(curl);
        if (rc == CURLE_OK)
            return std::nullopt;
        long reply = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
        Error e;
        e.text = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
        if (rc == CURLE_ABORTED_BY_CALLBACK && stalled) {
            rc = CURLE_OPERATION_TIMEDOUT;
            e.text = QStringLiteral("No data from the server for %1 s").arg(stallSeconds);
        }
        e.replyLine = lastReply;
        bool lost = false;
        if (rc == CURLE_LOGIN_DENIED || reply == 530) {
            e.number = kLoginIncorrect;
            lost = true;
        } else if (reply == 421) {
            e.number = kServiceClosing;
            lost = true;
        } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST
            || (rc == CURLE_OPERATION_TIMEDOUT && !connected)) {
            e.number = kConnectFailed;
            e.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
            lost = true;
        } else if (rc == CURLE_REMOTE_FILE_NOT_FOUND || rc == CURLE_WRITE_ERROR
            || rc == CURLE_FTP_COULDNT_RETR_FILE || reply == 550) {
            e.number = kFileAccess;
        } else if (reply >= 400) {
            e.number = kReplyBase + int(reply);
        } else {
            e.number = kLibraryBase + int(rc);
            // A transfer cut short (the server or the line went away) ends the session too.
            lost = rc == CURLE_GOT_NOTHING || rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR
                || rc == CURLE_FTP_WEIRD_SERVER_REPLY || rc == CURLE_PARTIAL_FILE;
        }
        // A session the server ended is over: the window shows it as such and Connect works.
        if (lost)
            connected = false;
        return e;
    }

    void expectSize()
    {
        awaitingSize = false;
        sizeReply.clear();
        replySize = -1;
    }

    std::optional<Error> mustBeConnected(const QString &remotePath) const
    {
        if (!connected)
            return Error{kNotConnected, QStringLiteral("No session"), {}};
        if (hasControlCharacter(remotePath))
            return Error{kLibraryBase + CURLE_URL_MALFORMAT,
                QStringLiteral("Control character in a remote path"), {}};
        return std::nullopt;
    }
};

Session::Session()
    : m_state(std::make_unique<State>())
{
}

Session::~Session() = default;

void Session::setStatusSink(StatusSink sink)
{
    m_state->status = std::move(sink);
}

void Session::setStallSeconds(int seconds)
{
    m_state->stallSeconds = qMax(1, seconds);
}

void Session::setConnectSeconds(int seconds)
{
    m_state->connectSeconds = qMax(1, seconds);
}

std::optional<Error> Session::connect(const Login &login)
{
    State &s = *m_state;
    if (s.connected)
        return Error{kAlreadyConnected, QStringLiteral("Already connected"), {}};
    if (!isPlainHost(login.host) || login.port <= 0 || login.port > 65535)
        return Error{kConnectFailed, QStringLiteral("Not a host name: %1").arg(login.host), {}};
    if (hasControlCharacter(login.user) || hasControlCharacter(login.password))
        return Error{kLoginIncorrect, QStringLiteral("Control character in the log-in"), {}};
    // A fresh handle: nothing of an earlier server's connection is reused.
    curl_easy_cleanup(s.curl);
    s.curl = curl_easy_init();
    s.login = login;
    s.systReply.clear();
    s.prepare({});
    // Up to the log-in (the greeting and USER/PASS included); later requests ride on the
    // connection made here.
    curl_easy_setopt(s.curl, CURLOPT_CONNECTTIMEOUT, long(s.connectSeconds));
    curl_easy_setopt(s.curl, CURLOPT_NOBODY, 1L);
    curl_slist *quote = curl_slist_append(nullptr, "SYST");
    curl_easy_setopt(s.curl, CURLOPT_QUOTE, quote);
    std::optional<Error> e = s.perform();
    curl_slist_free_all(quote);
    if (e) {
        if (e->number == kReplyBase + 500 || e->number == kReplyBase + 502) {
            // A server without SYST is still a server: log-in and folder are what matter.
            e.reset();
        } else {
            s.connected = false;
            s.login.password.clear();
            return e;
        }
    }
    const char *entry = nullptr;
    curl_easy_getinfo(s.curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    s.loginFolder = entry ? QString::fromUtf8(entry) : QStringLiteral("/");
    s.syst = s.systReply;
    s.connected = true;
    return std::nullopt;
}

void Session::disconnect()
{
    State &s = *m_state;
    // Cleaning the handle up sends QUIT on the kept control connection.
    curl_easy_cleanup(s.curl);
    s.curl = curl_easy_init();
    if (s.connected)
        s.say(QStringLiteral("QUIT"));
    s.connected = false;
    s.login.password.clear();
}

bool Session::isConnected() const
{
    return m_state->connected;
}

QString Session::systemReply() const
{
    return m_state->syst;
}

QString Session::loginFolder() const
{
    return m_state->loginFolder;
}

std::optional<Error> Session::list(const QString &remoteFolder, QStringList &lines)
{
    State &s = *m_state;
    lines.clear();
    if (auto e = s.mustBeConnected(remoteFolder))
        return e;
    QByteArray path = encodedPath(remoteFolder);
    if (!path.isEmpty() && !path.endsWith('/'))
        path += '/';
    s.prepare(path);
    if (auto e = s.perform())
        return e;
    for (const QByteArray &raw : s.received.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (!line.isEmpty())
            lines << QString::fromUtf8(line);
    }
    s.received.clear();
    return std::nullopt;
}

std::optional<Error> Session::size(const QString &remotePath, qint64 &bytes)
{
    State &s = *m_state;
    bytes = -1;
    if (auto e = s.mustBeConnected(remotePath))
        return e;
    // Sent as a command of its own on the folder the session is in: a request for the file
    // itself would have libcurl take a refused SIZE for a missing file. The "*" lets any answer
    // through; only 213 gives a size, anything else means the size is not known. Binary first:
    // the size of the bytes the download will get (servers refuse SIZE in ASCII mode).
    s.prepare({});
    curl_easy_setopt(s.curl, CURLOPT_NOBODY, 1L);
    const QByteArray command = "*SIZE " + remotePath.toUtf8();
    curl_slist *quote = curl_slist_append(nullptr, "TYPE I");
    quote = curl_slist_append(quote, command.constData());
    curl_easy_setopt(s.curl, CURLOPT_QUOTE, quote);
    s.expectSize();
    std::optional<Error> e = s.perform();
    curl_slist_free_all(quote);
    if (e)
        return e;
    bytes = s.replySize;
    return std::nullopt;
}

std::optional<Error> Session::download(const QString &remotePath, const QString &localPath,
    const ProgressSink &progress, const std::atomic_bool *cancel)
{
    State &s = *m_state;
    if (auto e = s.mustBeConnected(remotePath))
        return e;
    // Commit renames the finished file over the old one; anything else leaves the old one. A
    // link at the name is refused, never written through.
    files::ReplacingFile file(localPath);
    const auto localError = [&file] {
        Error e{kFileAccess, file.errorString(), {}};
        e.local = true;
        return e;
    };
    if (!file.open())
        return localError();
    s.prepare(encodedPath(remotePath));
    // Straight to RETR: libcurl's own SIZE first would end the transfer on a server that
    // refuses SIZE. The file is read to its end; the size for the progress is asked right
    // before RETR, in the file's folder, where a refusal only leaves it unknown.
    curl_easy_setopt(s.curl, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    const QByteArray sizeCommand = "*SIZE " + remotePath.section(u'/', -1).toUtf8();
    curl_slist *prequote = curl_slist_append(nullptr, sizeCommand.constData());
    curl_easy_setopt(s.curl, CURLOPT_PREQUOTE, prequote);
    s.expectSize();
    s.target = &file;
    s.progress = &progress;
    s.cancel = cancel;
    s.lastDone = -1;
    s.written = 0;
    s.sinceProgress.start();
    std::optional<Error> e = s.perform();
    curl_slist_free_all(prequote);
    // Without a size libcurl cannot tell its last step: the whole file is reported once in.
    if (!e && progress && s.lastDone != s.written)
        progress(Progress{s.written, qMax<qint64>(s.replySize, 0)});
    s.target = nullptr;
    s.progress = nullptr;
    s.cancel = nullptr;
    if (e) {
        if (e->number == kLibraryBase + CURLE_ABORTED_BY_CALLBACK)
            e->text = QStringLiteral("Transfer cancelled");
        else if (file.errorNumber() != 0)
            e = localError(); // the local reason, not libcurl's "write error"
        file.cancel();
        return e;
    }
    if (!file.commit())
        return localError();
    return std::nullopt;
}

} // namespace ftp
