#pragma once

#include <QString>
#include <QStringList>

// A small INI reader/writer for the settings files beside the program. Section and key
// names match without regard to letter case; a value is the text after the first "=",
// trimmed. Keys are kept exactly as written (blanks included), which Qt's own INI format
// would escape. UTF-8 on disk; lines that are not understood are kept on rewrite.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    // Reads the file again; a missing file reads as empty.
    void reload();
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes the file; creates it but not its folder. Returns false with the system's
    // description in errorText on failure.
    bool save(QString *errorText = nullptr) const;

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;

    QString m_path;
    QStringList m_lines;
};
