#include "gonderimverisi.h"

#include "dataset.h"
#include "schema.h"
#include "statement.h"
#include "tfrm_datamodule.h"

namespace GonderimVerisi {

int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi)
{
    dm.sql->setSql(QStringLiteral("Delete from temp"));
    dm.sql->execute();

    // One copy inside the server: a day's thousands of guests never travel to the program and
    // back row by row. Every column but the key, by name; the key comes from the work table's
    // own sequence, drawn in the order of the guests' records (the database promises no order
    // otherwise).
    const QString columns = Schema::kimlikColumns().mid(1).join(u',');
    fb::Statement copy(dm.Database, dm.Transaction);
    copy.setSql(QStringLiteral("INSERT INTO TEMP (ID, %1) SELECT NEXT VALUE FOR GEN_TEMP_ID, %1 "
                               "FROM KIMLIK WHERE durumu='0' or (ayrilistarihi=:ayrilis) "
                               "ORDER BY ID")
                    .arg(columns));
    copy.setParam(0, gonderimTarihi);
    copy.execute();

    fb::DataSet *temp = dm.Tbl_Temp;
    temp->setOrder({{QStringLiteral("ID"), true}});
    temp->close();
    temp->open();
    return temp->recordCount();
}

QList<QVariantMap> tempKayitlari(TFrm_DataModule &dm)
{
    fb::DataSet *temp = dm.Tbl_Temp;
    if (!temp->isOpen()) {
        temp->setOrder({{QStringLiteral("ID"), true}});
        temp->open();
    }
    QList<QPair<QString, int>> columns;
    for (const QString &name : egmKolonlari())
        columns.append({name, temp->fieldIndex(name)});
    QList<QVariantMap> rows;
    rows.reserve(temp->recordCount());
    for (int r = 0; r < temp->recordCount(); ++r) {
        QVariantMap m;
        for (const auto &[name, c] : columns)
            m.insert(name, c >= 0 ? temp->value(r, c) : QVariant());
        rows << m;
    }
    return rows;
}

EgmSonuc dosyaOlustur(TFrm_DataModule &dm, const QString &tahsisKodu, const QString &klasor,
                      const QDate &gonderimTarihi, const QDateTime &olusturma)
{
    EgmGirdi girdi;
    girdi.tahsisKodu = tahsisKodu;
    girdi.olusturma = olusturma.isValid() ? olusturma : QDateTime::currentDateTime();
    girdi.gonderimTarihi = gonderimTarihi;
    girdi.kayitlar = tempKayitlari(dm);
    return EgmDosyasiOlustur(girdi, klasor);
}

} // namespace GonderimVerisi
