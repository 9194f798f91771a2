#include "tfrm_kullanim.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Texts
{
    const QString caption = QStringLiteral("Proramın Kullanımı");
    const QString header = QStringLiteral("Program Kullanım Bilgisi :");
    const QString close = QStringLiteral("&Kapat");
    const QList<std::pair<QString, QString>> steps = {
        {QStringLiteral("1-"),
         QStringLiteral("İlk kullanımda öncelikle \"Tanımlar\"   tıklayın. \"Tesis Tanımları\" "
                        "bölümünden Tesis Kodu ve diğer  tanımları yapınız.")},
        {QStringLiteral("2-"),
         QStringLiteral("Konaklayan kişi eklemek için  \"Konaklayan Giriş\" butonuna tıklayın.")},
        {QStringLiteral("3-"),
         QStringLiteral("Konaklayan ayrılma işlemi için \"Konaklayan Çıkış\" butonuna tıklayın.")},
        {QStringLiteral("4-"), QStringLiteral("Çıkış işlemini geri almak için Ayrılanlar "
                                              "Listesinde \"Çıkışı Geri Al\" butonuna tıklayın.")},
        {QStringLiteral("5-"),
         QStringLiteral("Günlük gönderim için \"Emniyet Dosyası Oluştur (XML)\" butonuna "
                        "tıklayın. İşlem sonunda günün tarihi ismli XML dosyası "
                        "oluşturulacaktır. Oluşturulan XML dosyasını AKBS uç birim programı ile "
                        "seçip gönderim yapınız.")},
    };
};

const Texts &texts()
{
    static const Texts t;
    return t;
}

} // namespace

TFrm_Kullanim::TFrm_Kullanim(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const Texts &t = texts();
    setWindowTitle(t.caption);

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("headerBand"));
    band->setAutoFillBackground(true);
    QPalette bandPalette = band->palette();
    bandPalette.setColor(QPalette::Window, QColor(0xdd, 0xe6, 0xf0));
    band->setPalette(bandPalette);
    m_header = new QLabel(t.header, band);
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(12, 10, 12, 10);
    bandLayout->addWidget(m_header);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 12, 16, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    QPalette red = palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    for (int i = 0; i < t.steps.size(); ++i) {
        auto *number = new QLabel(t.steps[i].first, this);
        number->setTextFormat(Qt::PlainText);
        number->setFont(bold);
        number->setPalette(red);
        auto *text = new QLabel(t.steps[i].second, this);
        // Plain text keeps the runs of blanks the texts are written with.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setMinimumWidth(440);
        grid->addWidget(number, i, 0, Qt::AlignTop);
        grid->addWidget(text, i, 1);
        m_numbers.append(number);
        m_texts.append(text);
    }

    m_closeButton = new QPushButton(t.close, this);
    // Enter must not close the window; only Escape and the button's access key do.
    m_closeButton->setAutoDefault(false);
    connect(m_closeButton, &QPushButton::clicked, this, &TFrm_Kullanim::cxButton1Click);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 4, 16, 12);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(560, sizeHint().height());
}

void TFrm_Kullanim::cxButton1Click()
{
    close();
}

void TFrm_Kullanim::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Skip QDialog's own handling, which would close on Enter through a default button.
    QWidget::keyPressEvent(event);
}

void TFrm_Kullanim::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
}
