#include "gonderimverisi.h"

#include "dataset.h"
#include "schema.h"
#include "statement.h"
#include "tfrm_datamodule.h"

namespace GonderimVerisi {

int kisileriAktar(TFrm_DataModule &dm, const QDate &gonderimTarihi)
{
    fb::DataSet *secim = dm.TblKisiAktar;
    secim->close();
    secim->clearSelectSql();
    secim->addSelectSql(QStringLiteral("select * from kimlik where"));
    secim->addSelectSql(QStringLiteral("durumu='0' or (ayrilistarihi=:ayrilis)"));
    secim->setParam(0, gonderimTarihi);
    // The database promises no order; take the guests in the order of their records.
    secim->setOrder({{QStringLiteral("ID"), true}});
    secim->open();

    dm.sql->setSql(QStringLiteral("Delete from temp"));
    dm.sql->execute();

    // Every column but the key, by name; the key comes from the work table's own sequence.
    const QStringList columns = Schema::kimlikColumns().mid(1);
    QStringList params;
    for (const QString &c : columns)
        params << u':' + c;
    fb::Statement insert(dm.Database, dm.Transaction);
    insert.setSql(
        QStringLiteral("INSERT INTO TEMP (ID, %1) VALUES (NEXT VALUE FOR GEN_TEMP_ID, %2)")
            .arg(columns.join(u','), params.join(u',')));
    for (int row = 0; row < secim->recordCount(); ++row) {
        for (int i = 0; i < columns.size(); ++i)
            insert.setParam(i, secim->value(row, columns[i]));
        insert.execute();
    }

    fb::DataSet *temp = dm.Tbl_Temp;
    temp->setOrder({{QStringLiteral("ID"), true}});
    temp->close();
    temp->open();
    return secim->recordCount();
}

QList<QVariantMap> tempKayitlari(TFrm_DataModule &dm)
{
    fb::DataSet *temp = dm.Tbl_Temp;
    if (!temp->isOpen()) {
        temp->setOrder({{QStringLiteral("ID"), true}});
        temp->open();
    }
    QList<QVariantMap> rows;
    const QStringList names = temp->fieldNames();
    for (int r = 0; r < temp->recordCount(); ++r) {
        QVariantMap m;
        for (int c = 0; c < names.size(); ++c)
            m.insert(names[c], temp->value(r, c));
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
