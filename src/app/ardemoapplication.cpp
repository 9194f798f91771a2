#include "ardemoapplication.h"

#include "ChartDrawing.h"
#include "fberror.h"
#include "messages.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

ArdemoApplication::ArdemoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Not the display name: Qt would append that to every window title.
    setApplicationName(Messages::kProgramTitle);
    setOrganizationName(QStringLiteral("Kavro Yazılım"));
    applyLook();
    installTurkishTranslations();
    ChartDrawing::install();
}

bool ArdemoApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::Polish && receiver->isWidgetType())
        speakTurkishDates(static_cast<QWidget *>(receiver));
    else if (event->type() == QEvent::Show) {
        if (auto *box = qobject_cast<QMessageBox *>(receiver))
            Messages::fitTitle(box);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const fb::Error &e) {
        showError(kDatabaseErrorSentence, e);
    } catch (const std::exception &e) {
        showError(kErrorSentence, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QWidget *ArdemoApplication::errorParent()
{
    QWidget *parent = activeModalWidget();
    return parent ? parent : activeWindow();
}

void ArdemoApplication::showError(const QString &sentence, const QString &detail)
{
    Messages::error(errorParent(), sentence, detail);
}

void ArdemoApplication::showError(const QString &sentence, const fb::Error &e)
{
    Messages::databaseError(errorParent(), sentence, e);
}

bool ArdemoApplication::installTurkishTranslations()
{
    auto *translator = new QTranslator(this);
    // "qt" is the catalogue that pulls in qtbase and the other modules' texts.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qt"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    return true;
}

void ArdemoApplication::speakTurkishDates(QWidget *widget)
{
    // The program's numbers keep their own forms (the default locale); only what shows
    // months, weekdays and dates speaks Turkish, whatever the system's language.
    if (qobject_cast<QCalendarWidget *>(widget) || qobject_cast<QDateTimeEdit *>(widget) ||
        qobject_cast<QFileDialog *>(widget)) {
        static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        if (widget->locale() != turkish)
            widget->setLocale(turkish);
    }
}

void ArdemoApplication::applyLook()
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
    p.setColor(QPalette::Button, QColor(0xe6, 0xea, 0xf0));
    p.setColor(QPalette::Base, Qt::white);
    // A field that takes no typing must not look as if it did.
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0xe4, 0xe7, 0xeb));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::AlternateBase, QColor(0xf3, 0xf6, 0xfa));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6a, 0x96));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
    p.setColor(QPalette::Link, QColor(0x1f, 0x4e, 0x8c));
    setPalette(p);
}
