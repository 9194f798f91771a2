#pragma once

#include <QString>
#include <QVariant>

// The signed-in user and the rights of the users table, applied to commands.
enum class Yetki { Ekle, Degistir, Sil, Incele, Yonetici };

namespace Oturum {

// Takes the rights from a user's row values (EKLE, DEGISTIR, SIL, INCELE, YONETICI). A flag
// left empty by an older version counts as granted, so existing installations keep working.
void setKullanici(const QString &kullaniciAdi, const QVariant &ekle, const QVariant &degistir,
                  const QVariant &sil, const QVariant &incele, const QVariant &yonetici);
// One right's flag as stored: set, or left empty by an older version, is granted.
bool hakVerilmis(const QVariant &flag);
// No one signed in (tools, tests): everything is allowed.
void clear();
QString kullaniciAdi();
bool izinVar(Yetki yetki);
// The column of KULLANICI that holds a right.
QString kolon(Yetki yetki);

} // namespace Oturum
