#pragma once

#include <QApplication>

namespace fb {
class Error;
}

// The program's application object: its title, look and Turkish Qt texts, and the one place
// where errors nobody foresaw end up — shown in a box, after which the program goes on.
class QFileDialog;

class ArdemoApplication : public QApplication
{
    Q_OBJECT
public:
    static inline const QString kDatabaseErrorSentence =
        QStringLiteral("Veri tabanı işlemi yapılamadı.");
    static inline const QString kErrorSentence = QStringLiteral("İşlem tamamlanamadı.");

    ArdemoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Qt's own texts (message box buttons, file and print dialogs) in Turkish; false when
    // the translations are not installed.
    bool installTurkishTranslations();
    // Calendars, date fields and file dialogs in Turkish.
    static void speakTurkishDates(QWidget *widget);
    // The dates in Qt's own file dialog's list, which follow the system's language otherwise.
    static void turkishFileDates(QFileDialog *dialog);
    // Fusion with a calm palette, the same on every desktop.
    static void applyLook();

private:
    static QWidget *errorParent();
    static void showError(const QString &sentence, const QString &detail);
    static void showError(const QString &sentence, const fb::Error &e);
};
