#pragma once

#include <QString>
#include <QStringView>

#include <array>

// Digest of a text as the police notification file carries it. The message is formed from the
// 16-bit code units (one byte of length per unit, high bytes OR-ed into the next byte of the same
// word), so the result equals the usual MD5 only for texts within U+0000..U+00FF. The receiving
// side checks the file with this very rule, so it must not be "corrected".
// Returns 32 lower-case hexadecimal digits.
QString MD5Ozet(const QString &text);

// The same digest taken piece by piece: MD5Ozet of the pieces joined, without joining them.
class Md5Ozetleyici
{
public:
    Md5Ozetleyici();
    void ekle(QStringView metin);
    // The digest of everything added so far; more may be added after.
    QString sonuc() const;

private:
    std::array<quint32, 4> m_durum;
    char16_t m_tampon[64];
    int m_tamponda = 0;
    quint64 m_uzunluk = 0;
};

// Turkish upper case, character by character: i becomes İ, ı becomes I.
QString TurkceBuyukHarf(const QString &text);
