#include "ardemoapplication.h"
#include "fberror.h"
#include "messages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// A widget whose mouse press fails the way a data set or a file operation fails.
class Failing : public QWidget
{
public:
    enum Kind { Database, Other };
    explicit Failing(Kind kind) : m_kind(kind) {}
    int after = 0;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        if (m_kind == Database)
            throw fb::Error(QStringLiteral("I/O error during \"open\" operation"), -902);
        throw std::runtime_error("disk full");
    }

private:
    Kind m_kind;
};

} // namespace

class TestArdemoApplication : public QObject
{
    Q_OBJECT

private slots:
    void unforeseenErrors_data();
    void unforeseenErrors();
    void turkishButtons_data();
    void turkishButtons();
    void look();
};

void TestArdemoApplication::unforeseenErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("detail");
    QTest::newRow("database") << int(Failing::Database) << "Veri tabanı işlemi yapılamadı."
                              << "I/O error during \"open\" operation";
    QTest::newRow("other") << int(Failing::Other) << "İşlem tamamlanamadı."
                           << "disk full";
}

void TestArdemoApplication::unforeseenErrors()
{
    QFETCH(int, kind);
    QFETCH(QString, sentence);
    QFETCH(QString, detail);
    Messages::ScriptedAnswers answers;
    Failing w{Failing::Kind(kind)};
    w.resize(100, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(&w, Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    const Messages::Shown &box = answers.shown().first();
    QCOMPARE(box.caption, QStringLiteral("Kavro Ardemo 4.0.2"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.startsWith(sentence), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(detail), qPrintable(box.text));
    // The program goes on: the same widget still takes events.
    QTest::mouseClick(&w, Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 2);
}

void TestArdemoApplication::turkishButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("yes") << int(QMessageBox::Yes) << "Evet";
    QTest::newRow("no") << int(QMessageBox::No) << "Hayır";
    QTest::newRow("ok") << int(QMessageBox::Ok) << "Tamam";
}

void TestArdemoApplication::turkishButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Onay"), QStringLiteral("?"),
                    QMessageBox::StandardButton(button));
    QString shown = box.button(QMessageBox::StandardButton(button))->text();
    shown.remove(u'&');
    QCOMPARE(shown, text);
}

void TestArdemoApplication::look()
{
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Kavro Ardemo 4.0.2"));
    // No display name: Qt would add it to every window title.
    QWidget w;
    w.setWindowTitle(QStringLiteral("Uyarı"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Uyarı"));
}

int main(int argc, char *argv[])
{
    ArdemoApplication app(argc, argv);
    TestArdemoApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ardemoapplication.moc"
