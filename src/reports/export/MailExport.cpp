#include "MailExport.h"

#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QUuid>
#include <curl/curl.h>
#include <memory>

namespace MailExport {

namespace {

QByteArray encodedWord(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
    }
    return text.toLatin1();
}

QByteArray wrapped(const QByteArray &base64)
{
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

struct Upload
{
    QByteArray data;
    qsizetype sent = 0;
};

size_t readChunk(char *buffer, size_t size, size_t count, void *user)
{
    auto *up = static_cast<Upload *>(user);
    const size_t n = qMin<size_t>(size * count, size_t(up->data.size() - up->sent));
    memcpy(buffer, up->data.constData() + up->sent, n);
    up->sent += qsizetype(n);
    return n;
}

} // namespace

QByteArray buildMessage(const Settings &s, const QString &body, const QString &attachmentName,
                        const QByteArray &attachment)
{
    const QByteArray boundary = "ardemo-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    m += "Date: " +
         QLocale::c()
             .toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"))
             .toLatin1() +
         "\r\n";
    m += "From: <" + s.sender.toUtf8() + ">\r\n";
    m += "To: <" + s.recipient.toUtf8() + ">\r\n";
    m += "Subject: " + encodedWord(s.subject) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n";
    m += "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += wrapped(body.toUtf8().toBase64());
    m += "--" + boundary + "\r\n";
    const QByteArray name = encodedWord(attachmentName);
    m += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
    m += "Content-Transfer-Encoding: base64\r\n";
    m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
    m += wrapped(attachment.toBase64());
    m += "--" + boundary + "--\r\n";
    return m;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
{
    const auto &progress = *static_cast<const std::function<bool(qint64, qint64)> *>(user);
    return progress(qint64(sent), qint64(total)) ? 0 : 1;
}

bool send(const Settings &s, const QByteArray &message, QString *error,
          const std::function<bool(qint64 sent, qint64 total)> &progress)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(initialised);
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        if (error)
            *error = QStringLiteral("E-posta gönderilemedi.");
        return false;
    }
    Upload upload{message, 0};
    const QByteArray url = "smtp://" + s.server.toUtf8() + ':' + QByteArray::number(s.port);
    const QByteArray from = '<' + s.sender.toUtf8() + '>';
    const QByteArray to = '<' + s.recipient.toUtf8() + '>';
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Known in advance, so the progress can tell how much is left
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(s.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (progress) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    }
    if (!s.user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // A password goes only over an encrypted connection
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     s.password.isEmpty() ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(recipients);
    if (rc == CURLE_ABORTED_BY_CALLBACK) {
        if (error)
            *error = QStringLiteral("E-posta gönderimi iptal edildi; ileti gönderilmedi.");
        return false;
    }
    if (rc != CURLE_OK) {
        if (error)
            *error =
                QStringLiteral("E-posta gönderilemedi: %1")
                    .arg(QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)));
        return false;
    }
    return true;
}

Settings loadSettings()
{
    QSettings q;
    q.beginGroup(QStringLiteral("EpostaAktarimi"));
    Settings s;
    s.server = q.value(QStringLiteral("Sunucu")).toString();
    s.port = q.value(QStringLiteral("Port"), 25).toInt();
    s.timeoutSeconds = q.value(QStringLiteral("ZamanAsimi"), 60).toInt();
    s.sender = q.value(QStringLiteral("Gonderen")).toString();
    s.recipient = q.value(QStringLiteral("Alici")).toString();
    s.subject = q.value(QStringLiteral("Konu")).toString();
    s.user = q.value(QStringLiteral("Kullanici")).toString();
    return s;
}

void saveSettings(const Settings &s)
{
    QSettings q;
    q.beginGroup(QStringLiteral("EpostaAktarimi"));
    q.setValue(QStringLiteral("Sunucu"), s.server);
    q.setValue(QStringLiteral("Port"), s.port);
    q.setValue(QStringLiteral("ZamanAsimi"), s.timeoutSeconds);
    q.setValue(QStringLiteral("Gonderen"), s.sender);
    q.setValue(QStringLiteral("Alici"), s.recipient);
    q.setValue(QStringLiteral("Konu"), s.subject);
    q.setValue(QStringLiteral("Kullanici"), s.user);
}

} // namespace MailExport
