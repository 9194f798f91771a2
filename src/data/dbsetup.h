#pragma once

#include <QString>

namespace fb {
class Database;
}

// Creating the database folder a first start needs: the facility registry, the empty guest
// database with its reference lists, and facilities and users in the registry.
namespace DbSetup {

struct Credentials
{
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// Creates FIRMA.FDB at `path` with its tables and sequence.
void createFirmaDatabase(const QString &path, const Credentials &c);
// Creates an empty guest database at `path`: tables, sequences and reference lists.
void createEmptyGuestDatabase(const QString &path, const Credentials &c);
// Fills ULKE, IL_TANIM and ILCE_TANIM of an open guest database from the shipped lists.
void loadReferenceData(fb::Database &db);

struct Facility
{
    QString code;       // FIRMA_KODU
    QString name;       // UNVANI
    QString dataYol;    // DATA_YOL
    QString tahsisKodu; // TAHSISKODU
    QString egmKlasoru; // EGMKLASORU
};
// Adds a facility to an open registry and returns its key.
qint64 addFacility(fb::Database &firma, const Facility &f);
// Adds a user with every right flag set; the password is stored as its hash.
qint64 addUser(fb::Database &firma, const QString &name, const QString &password);

} // namespace DbSetup
