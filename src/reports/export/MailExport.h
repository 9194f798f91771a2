#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// A prepared report sent as an attachment through SMTP (libcurl).
namespace MailExport {

struct Settings
{
    QString server;
    int port = 25;
    int timeoutSeconds = 60;
    QString sender;
    QString recipient;
    QString subject;
    QString user;
    QString password; // never written to the settings file
};

// The message in RFC 5322 form: a short text part and the attachment in base64
QByteArray buildMessage(const Settings &settings, const QString &body,
                        const QString &attachmentName, const QByteArray &attachment);

// Sends through the server. With a password the connection must go over TLS (STARTTLS), so
// the password never travels in the clear; without one TLS is used when the server offers it.
// `progress` hears of the bytes sent, from the sending thread; returning false stops the
// sending, and the message, its end never sent, is not delivered.
bool send(const Settings &settings, const QByteArray &message, QString *error,
          const std::function<bool(qint64 sent, qint64 total)> &progress = {});

// Remembered between uses: everything but the password, which goes to the credential store
Settings loadSettings();
void saveSettings(const Settings &settings);

} // namespace MailExport
