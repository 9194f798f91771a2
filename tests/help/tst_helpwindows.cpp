#include "contact.h"
#include "tfrm_kullanim.h"
#include "tfrmhakkinda.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrlQuery>

class TestHelpWindows : public QObject
{
    Q_OBJECT

private slots:
    void usageTexts_data();
    void usageTexts();
    void usageCaptionAndLook();
    void aboutRows_data();
    void aboutRows();
    void aboutLook();
    void keys_data();
    void keys();
    void closeButtons();
    void mailUrl();
};

void TestHelpWindows::usageTexts_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 0 << "1-"
                       << "İlk kullanımda öncelikle \"Tanımlar\"   tıklayın. \"Tesis Tanımları\" "
                          "bölümünden Tesis Kodu ve diğer  tanımları yapınız.";
    QTest::newRow("2") << 1 << "2-"
                       << "Konaklayan kişi eklemek için  \"Konaklayan Giriş\" butonuna tıklayın.";
    QTest::newRow("3") << 2 << "3-"
                       << "Konaklayan ayrılma işlemi için \"Konaklayan Çıkış\" butonuna tıklayın.";
    QTest::newRow("4") << 3 << "4-"
                       << "Çıkış işlemini geri almak için Ayrılanlar Listesinde \"Çıkışı Geri "
                          "Al\" butonuna tıklayın.";
    QTest::newRow("5") << 4 << "5-"
                       << "Günlük gönderim için \"Emniyet Dosyası Oluştur (XML)\" butonuna "
                          "tıklayın. İşlem sonunda günün tarihi ismli XML dosyası "
                          "oluşturulacaktır. Oluşturulan XML dosyasını AKBS uç birim programı ile "
                          "seçip gönderim yapınız.";
}

void TestHelpWindows::usageTexts()
{
    QFETCH(int, line);
    QFETCH(QString, number);
    QFETCH(QString, text);
    TFrm_Kullanim w;
    QCOMPARE(w.numberLabels().size(), 5);
    QCOMPARE(w.textLabels().size(), 5);
    QLabel *n = w.numberLabels().at(line);
    QCOMPARE(n->text(), number);
    QVERIFY(n->font().bold());
    QCOMPARE(n->palette().color(QPalette::WindowText), QColor(0xc0, 0x00, 0x00));
    QLabel *t = w.textLabels().at(line);
    QCOMPARE(t->text(), text);
    QCOMPARE(t->textFormat(), Qt::PlainText);
    QVERIFY(!t->font().bold());
    QVERIFY(t->wordWrap());
}

void TestHelpWindows::usageCaptionAndLook()
{
    TFrm_Kullanim w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Proramın Kullanımı"));
    QCOMPARE(w.header()->text(), QStringLiteral("Program Kullanım Bilgisi :"));
    QVERIFY(w.header()->font().bold());
    QCOMPARE(w.cxButton1()->text(), QStringLiteral("&Kapat"));
    // No close box in the title bar.
    QVERIFY(w.windowFlags().testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

void TestHelpWindows::aboutRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::newRow("name") << 0 << "Ürün Adı"
                          << ": Kavro Ardemo Programı";
    QTest::newRow("version") << 1 << "Ürün Sürümü"
                             << ": 4.0.2";
    QTest::newRow("mail") << 2 << "E-Mail"
                          << ": " + Contact::kEmail;
    QTest::newRow("maker web") << 3 << "Web Adresi"
                               << ": " + Contact::kMakerWeb;
    QTest::newRow("product web") << 4 << "Web Adresi"
                                 << ": " + Contact::kProductWeb;
    QTest::newRow("gsm") << 5 << "GSM No"
                         << ": " + Contact::kGsm;
    QTest::newRow("telephone") << 6 << "Telefon No"
                               << ": " + Contact::kTelephone;
}

void TestHelpWindows::aboutRows()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(QString, value);
    TFRMHAKKINDA w;
    QCOMPARE(w.rows()->rowCount(), 7);
    QCOMPARE(w.rows()->columnCount(), 2);
    QCOMPARE(w.rows()->item(row, 0)->text(), label);
    QCOMPARE(w.rows()->item(row, 1)->text(), value);
    QVERIFY(value.size() > 2);
}

void TestHelpWindows::aboutLook()
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 900, 600);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    TFRMHAKKINDA w(&mainWindow);
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!w.rows()->showGrid());
    QCOMPARE(w.rows()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w.rows()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w.rows()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!w.picture()->pixmap().isNull());
    QCOMPARE(w.cxButton1()->text(), QStringLiteral("&Tamam"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(qAbs(w.frameGeometry().center().x() - mainWindow.frameGeometry().center().x()) <= 2);
    QVERIFY(qAbs(w.frameGeometry().center().y() - mainWindow.frameGeometry().center().y()) <= 2);
    // Every row is shown in full, without scrolling.
    const QRect lastRow = w.rows()->visualRect(w.rows()->model()->index(6, 1));
    QVERIFY(w.rows()->viewport()->rect().contains(lastRow));
}

void TestHelpWindows::keys_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("pressesButton");
    for (bool about : {false, true}) {
        const char *w = about ? "about" : "usage";
        QTest::addRow("%s escape", w) << about << int(Qt::Key_Escape) << 0 << true << false;
        QTest::addRow("%s return", w) << about << int(Qt::Key_Return) << 0 << false << false;
        QTest::addRow("%s enter", w)
            << about << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false;
        QTest::addRow("%s letter", w) << about << int(Qt::Key_A) << 0 << false << false;
        QTest::addRow("%s f4", w) << about << int(Qt::Key_F4) << 0 << false << false;
    }
    // An access key presses its button, whose click then closes the window.
    QTest::newRow("usage alt+k") << false << int(Qt::Key_K) << int(Qt::AltModifier) << false
                                 << true;
    QTest::newRow("about alt+t") << true << int(Qt::Key_T) << int(Qt::AltModifier) << false << true;
    QTest::newRow("usage alt+t") << false << int(Qt::Key_T) << int(Qt::AltModifier) << false
                                 << false;
}

void TestHelpWindows::keys()
{
    QFETCH(bool, about);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    QFETCH(bool, pressesButton);
    std::unique_ptr<QDialog> w;
    QPushButton *button = nullptr;
    if (about) {
        auto *a = new TFRMHAKKINDA;
        button = a->cxButton1();
        w.reset(a);
    } else {
        auto *u = new TFrm_Kullanim;
        button = u->cxButton1();
        w.reset(u);
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    button->setFocus();
    QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(!w->isVisible(), closes);
    QCOMPARE(button->isDown(), pressesButton);
}

void TestHelpWindows::closeButtons()
{
    TFrm_Kullanim usage;
    usage.show();
    QTest::mouseClick(usage.cxButton1(), Qt::LeftButton);
    QVERIFY(!usage.isVisible());
    TFRMHAKKINDA about;
    about.show();
    QTest::mouseClick(about.cxButton1(), Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

void TestHelpWindows::mailUrl()
{
    const QUrl url = Contact::mailUrl(QStringLiteral("Kavro Ardemo -Sürüm 4.0.2"));
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), Contact::kEmail);
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Kavro Ardemo -Sürüm 4.0.2"));
}

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
