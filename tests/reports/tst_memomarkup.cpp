#include "MemoMarkup.h"
#include "TemplateReader.h"
#include "TemplateWriter.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Tags in a text object become formatting; anything else stays as written
class TestMemoMarkup : public QObject
{
    Q_OBJECT
private slots:
    void tagsBecomeFormatting_data();
    void tagsBecomeFormatting();
    void settingSurvivesSave();
};

void TestMemoMarkup::tagsBecomeFormatting_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("plain");
    // One letter per run: b(old) i(talic) u(nderline) s(trike) v(sub) ^(super) c(olour)
    // z(size) f(ace) - (none); "n" for a line break
    QTest::addColumn<QString>("looks");

    QTest::newRow("bold") << u"<b>KALIN</b> ince"_s << u"KALIN ince"_s << u"b -"_s;
    QTest::newRow("nested, upper case") << u"<B>a<I>b</I></B>c"_s << u"abc"_s << u"b bi -"_s;
    QTest::newRow("underline, strike")
        << u"<u>x</u><s>y</s><strike>z</strike>"_s << u"xyz"_s << u"u s"_s;
    QTest::newRow("sub, sup") << u"H<sub>2</sub>O m<sup>2</sup>"_s << u"H2O m2"_s << u"- v - ^"_s;
    QTest::newRow("font") << u"<font color=\"#ff0000\" size=\"14\" face='Courier'>K</font>x"_s
                          << u"Kx"_s << u"czf -"_s;
    QTest::newRow("layout colour name") << u"<font color=clRed>K</font>"_s << u"K"_s << u"c"_s;
    QTest::newRow("line breaks") << u"a<br>b<br/>c<BR />d"_s << u"a\nb\nc\nd"_s
                                 << u"- n - n - n -"_s;
    QTest::newRow("entities") << u"&lt;b&gt; &amp; &#351;"_s << u"<b> & ş"_s << u"-"_s;
    QTest::newRow("unknown tags stay") << u"<img src=\"/etc/passwd\"><a href=x>y</a>"_s
                                       << u"<img src=\"/etc/passwd\"><a href=x>y</a>"_s << u"-"_s;
    QTest::newRow("unclosed bracket") << u"3 < 5 <b"_s << u"3 < 5 <b"_s << u"-"_s;
    QTest::newRow("stray closing tag") << u"</b>a<b>b"_s << u"ab"_s << u"- b"_s;
    QTest::newRow("absurd size ignored") << u"<font size=9999>a</font>"_s << u"a"_s << u"-"_s;
}

void TestMemoMarkup::tagsBecomeFormatting()
{
    QFETCH(QString, markup);
    QFETCH(QString, plain);
    QFETCH(QString, looks);
    QCOMPARE(MemoMarkup::plainText(markup), plain);
    QStringList seen;
    for (const MemoMarkup::Run &run : MemoMarkup::parse(markup, ReportFont())) {
        if (run.text == u"\n"_s) {
            seen << u"n"_s;
            continue;
        }
        QString look;
        look += run.bold ? u"b"_s : QString();
        look += run.italic ? u"i"_s : QString();
        look += run.underline ? u"u"_s : QString();
        look += run.strikeOut ? u"s"_s : QString();
        look += run.script == MemoMarkup::Script::Sub     ? u"v"_s
                : run.script == MemoMarkup::Script::Super ? u"^"_s
                                                          : QString();
        look += run.color.isValid() ? u"c"_s : QString();
        look += run.pixelSize > 0 ? u"z"_s : QString();
        look += !run.family.isEmpty() ? u"f"_s : QString();
        seen << (look.isEmpty() ? u"-"_s : look);
    }
    QCOMPARE(seen.join(u' '), looks);
}

void TestMemoMarkup::settingSurvivesSave()
{
    const QByteArray xml = R"(<TfrxReport><TfrxReportPage Name="P">
<TfrxMasterData Name="M" Top="0" Height="20" Width="700">
<TfrxMemoView Name="A" Left="0" Top="0" Width="150" Height="18" AllowHTMLTags="True" Text="&lt;b&gt;a&lt;/b&gt;"/>
<TfrxMemoView Name="B" Left="0" Top="0" Width="150" Height="18" Text="&lt;b&gt;a&lt;/b&gt;"/>
</TfrxMasterData></TfrxReportPage></TfrxReport>)";
    ReportTemplate report;
    QVERIFY(TemplateReader().read(xml, report, nullptr));
    const auto &objects = report.pages.first().bands.first().objects;
    QVERIFY(objects[0].allowHtmlTags);
    QVERIFY(!objects[1].allowHtmlTags);
    const QByteArray written = TemplateWriter().write(report);
    QCOMPARE(written.count("AllowHTMLTags=\"True\""), 1);
    ReportTemplate again;
    QVERIFY(TemplateReader().read(written, again, nullptr));
    QCOMPARE(again, report);
}

QTEST_GUILESS_MAIN(TestMemoMarkup)
#include "tst_memomarkup.moc"
