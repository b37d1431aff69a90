// A 200 MB download from the tests' FTP server (tests/fixtures/ftp/server.py on 127.0.0.1),
// once through the program's FTP client (worker thread, progress to the UI thread, temporary
// file renamed into place) and once through a bare libcurl transfer in the same process;
// prints `name: value` lines:
//   ftp_download_mb_per_s  megabytes a second through the program's client (best of two)
//   ftp_vs_curl_ratio      the client's time over the bare transfer's (best of two each)
// The files go below LUMORA_BENCH_FILES or the system's temporary folder (about 600 MB).
#include "platform/ftp/FtpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 kBytes = 200LL * 1024 * 1024;

bool writeSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    quint32 state = 1;
    for (qint64 done = 0; done < kBytes; done += block.size()) {
        for (char &byte : block) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

size_t toFile(char *data, size_t one, size_t count, void *file)
{
    return std::fwrite(data, one, count, static_cast<std::FILE *>(file));
}

// The same file with nothing of ours around libcurl: seconds, or -1 on failure.
double bareCurl(int port, const QString &target)
{
    std::FILE *out = std::fopen(QFile::encodeName(target).constData(), "wb");
    if (!out)
        return -1;
    CURL *curl = curl_easy_init();
    const QByteArray url = "ftp://127.0.0.1:" + QByteArray::number(port) + "/source.bin";
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, "show");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "secret");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &toFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    QElapsedTimer clock;
    clock.start();
    const CURLcode rc = curl_easy_perform(curl);
    std::fclose(out);
    const double seconds = clock.nsecsElapsed() / 1e9;
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = qEnvironmentVariable("LUMORA_BENCH_FILES", QDir::tempPath());
    QTemporaryDir dir(base + QStringLiteral("/lumora-ftp-bench-XXXXXX"));
    const QDir root(dir.path());
    if (!dir.isValid() || !root.mkpath(QStringLiteral("served"))
        || !writeSource(root.filePath(QStringLiteral("served/source.bin")))) {
        std::fprintf(stderr, "bench_ftp: could not write the source file\n");
        return 1;
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(LUMORA_FIXTURES_DIR "/ftp/server.py"), QStringLiteral("--root"),
            root.filePath(QStringLiteral("served"))});
    QByteArray line;
    while (!line.contains('\n') && server.waitForReadyRead(10000))
        line += server.readAllStandardOutput();
    const int port = line.startsWith("PORT ") ? line.mid(5).trimmed().toInt() : 0;
    if (port <= 0) {
        std::fprintf(stderr, "bench_ftp: the FTP server did not start\n");
        return 1;
    }

    ftp::Client client;
    if (client.connect({QStringLiteral("127.0.0.1"), port, QStringLiteral("show"),
            QStringLiteral("secret")})) {
        std::fprintf(stderr, "bench_ftp: no log-in\n");
        return 1;
    }
    double ours = 1e9;
    double theirs = 1e9;
    for (int round = 0; round < 2; ++round) {
        const double curlSeconds = bareCurl(port, root.filePath(QStringLiteral("curl.bin")));
        QElapsedTimer clock;
        clock.start();
        qint64 reported = 0;
        const auto e = client.download(QStringLiteral("/source.bin"),
            root.filePath(QStringLiteral("ours.bin")),
            [&reported](const ftp::Progress &p) { reported = p.done; });
        const double ourSeconds = clock.nsecsElapsed() / 1e9;
        if (e || curlSeconds < 0 || reported != kBytes
            || QFileInfo(root.filePath(QStringLiteral("ours.bin"))).size() != kBytes) {
            std::fprintf(stderr, "bench_ftp: a transfer failed\n");
            return 1;
        }
        ours = std::min(ours, ourSeconds);
        theirs = std::min(theirs, curlSeconds);
    }
    client.disconnect();
    server.kill();
    server.waitForFinished();
    std::printf("ftp_download_mb_per_s: %.1f\n", double(kBytes) / (1024.0 * 1024.0) / ours);
    std::printf("ftp_vs_curl_ratio: %.2f\n", ours / theirs);
    return 0;
}
