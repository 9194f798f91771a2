#include "ardemoapplication.h"

#include "ChartDrawing.h"
#include "fberror.h"
#include "messages.h"

#include <QLibraryInfo>
#include <QLocale>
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

void ArdemoApplication::applyLook()
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p = style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xee, 0xf1, 0xf5));
    p.setColor(QPalette::Button, QColor(0xe6, 0xea, 0xf0));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf3, 0xf6, 0xfa));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x6a, 0x96));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
    p.setColor(QPalette::Link, QColor(0x1f, 0x4e, 0x8c));
    setPalette(p);
}
