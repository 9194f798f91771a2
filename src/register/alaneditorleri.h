#pragma once

#include <QVariant>
#include <QWidget>

class QComboBox;
class QCompleter;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;

// An always-open editor of one column of the edited record. It shows what the data set
// holds and reports a value only when the user has changed it, so an untouched row never
// rewrites its column (a time keeps its seconds until a time is typed).
class AlanEditor : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The stored value, shown without reporting a change.
    virtual void setValue(const QVariant &value) = 0;
    // Takes over what the user typed; false when it is refused (the hint says why).
    virtual bool commit() = 0;
    // Shows the stored value again, dropping what was typed.
    virtual void revert() = 0;
    // The widget that takes the keyboard.
    virtual QWidget *girdi() const = 0;
    // Gives the editor the keyboard with its text selected.
    virtual void odaklan();

    QString ipucu() const { return m_ipucu; }

signals:
    void edited(const QVariant &value);

protected:
    void reddet(const QString &ipucu);
    void temizleIpucu() { m_ipucu.clear(); }

private:
    QString m_ipucu;
};

class MetinEditor : public AlanEditor
{
    Q_OBJECT
public:
    // maxLength 0: no limit beyond the widget's own.
    explicit MetinEditor(int maxLength, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *girdi() const override;
    void odaklan() override;
    QLineEdit *lineEdit() const { return m_edit; }

private:
    QLineEdit *m_edit;
    QString m_yuklenen;
};

// A date typed day.month.year into a mask; an impossible date is refused.
// A masked one-line editor whose text is a date or a time; text that is not one is refused
// with a hint and kept for correction.
class MaskeliEditor : public AlanEditor
{
    Q_OBJECT
public:
    MaskeliEditor(const QString &mask, QWidget *parent);
    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *girdi() const override;
    void odaklan() override;
    QLineEdit *lineEdit() const { return m_edit; }

protected:
    // The stored value as text, and typed text back to a value (invalid with `hata` set
    // when it is none).
    virtual QString metin(const QVariant &value) const = 0;
    virtual QVariant coz(const QString &text, QString *hata) const = 0;

private:
    QString yazilan() const;
    QLineEdit *m_edit;
    QString m_yuklenen;
};

class TarihEditor : public MaskeliEditor
{
    Q_OBJECT
public:
    explicit TarihEditor(QWidget *parent = nullptr);

protected:
    QString metin(const QVariant &value) const override;
    QVariant coz(const QString &text, QString *hata) const override;
};

// Hours and minutes; a typed time has zero seconds.
class SaatEditor : public MaskeliEditor
{
    Q_OBJECT
public:
    explicit SaatEditor(QWidget *parent = nullptr);

protected:
    QString metin(const QVariant &value) const override;
    QVariant coz(const QString &text, QString *hata) const override;
};

// A fixed pick list: the description is shown, the one-letter value stored.
class SecimEditor : public AlanEditor
{
    Q_OBJECT
public:
    struct Secenek
    {
        QString deger;
        QString aciklama;
    };
    explicit SecimEditor(const QList<Secenek> &secenekler, QWidget *parent = nullptr);
    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *girdi() const override;
    QComboBox *comboBox() const { return m_combo; }

private:
    QComboBox *m_combo;
    QString m_yuklenen;
    bool m_yukleniyor = false;
};

// A lookup in a reference list: the editor shows the entry's name and stores its value.
// Typing narrows the drop-down to the entries whose name or code begins with the text.
class ListeEditor : public AlanEditor
{
    Q_OBJECT
public:
    struct Kayit
    {
        QString ad;    // shown
        QString deger; // stored
        QString kod;   // a second column of the drop-down when not empty
    };
    // kodBasligi: title of the code column ("Kodu"), or empty for a one-column list.
    ListeEditor(const QString &adBasligi, const QString &kodBasligi, QWidget *parent = nullptr);
    void setKayitlar(const QList<Kayit> &kayitlar);
    int kayitSayisi() const;

    void setValue(const QVariant &value) override;
    bool commit() override;
    void revert() override;
    QWidget *girdi() const override;
    void odaklan() override;
    QLineEdit *lineEdit() const { return m_edit; }
    QCompleter *completer() const { return m_completer; }
    // Entries the drop-down offers now, by shown name.
    QStringList sunulanlar() const;
    // Narrows the drop-down as typing does.
    void daralt(const QString &metin);
    void listeyiAc();

private:
    QString adOf(const QString &deger) const;
    void sec(const QString &deger);

    QLineEdit *m_edit;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_filtre;
    QCompleter *m_completer;
    QString m_yuklenenDeger;
    QString m_yuklenenAd;
};
