#include "ardemoapplication.h"

#include "ChartDrawing.h"
#include "fberror.h"
#include "messages.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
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
        else if (auto *files = qobject_cast<QFileDialog *>(receiver))
            turkishFileDates(files);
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

namespace {

QLocale turkishLocale()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

// The file dialog's list writes its dates in the system's language; the program's are Turkish.
class TurkishFileDates : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    static constexpr int kDateColumn = 3;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel()))
                return turkishLocale().toString(files->lastModified(mapToSource(index)),
                                                QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void ArdemoApplication::speakTurkishDates(QWidget *widget)
{
    // The program's numbers keep their own forms (the default locale); only what shows
    // months, weekdays and dates speaks Turkish, whatever the system's language.
    if (qobject_cast<QFileDialog *>(widget) || qobject_cast<QCalendarWidget *>(widget) ||
        qobject_cast<QDateTimeEdit *>(widget)) {
        if (widget->locale() != turkishLocale())
            widget->setLocale(turkishLocale());
    }
}

void ArdemoApplication::turkishFileDates(QFileDialog *dialog)
{
    // Only Qt's own dialog has a list to give the dates to; a desktop's dialog has its own.
    if (!dialog->proxyModel() && dialog->findChild<QAbstractItemView *>())
        dialog->setProxyModel(new TurkishFileDates(dialog));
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
